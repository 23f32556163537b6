/*
 * Connects the page's three buttons to slots that open links or show dialogs. The links are built
 * from the version text stored at construction and go to OpenLink. Each dialog is a local of its
 * slot: it is translated and centred before exec, and destroyed once exec returns.
 */
#include "helppage.h"

#include "appicons.h"
#include "formattables.h"
#include "openlink.h"
#include "productinfo.h"
#include "tformabout.h"
#include "tformsettings.h"
#include "translateandcentre.h"
#include "ui_helppage.h"

#include <QAbstractButton>

namespace quarrow {

HelpPage::HelpPage(AppSettings &settings, const QString &versionText, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::HelpPage>()), m_settings(settings),
      m_versionText(versionText)
{
    ui->setupUi(this);
    // The page scrolls when the window is too small for its text, and shows through.
    ui->HelpScroll->viewport()->setAutoFillBackground(false);
    ui->HelpContents->setAutoFillBackground(false);
    ui->ButtonWeb->setIcon(AppIconFor(AppIcon::WebPage));
    ui->ButtonEMail->setIcon(AppIconFor(AppIcon::Email));
    ui->ButtonAbout->setIcon(AppIconFor(AppIcon::About));
    connect(ui->ButtonWeb, &QAbstractButton::clicked, this, &HelpPage::ButtonWebClick);
    connect(ui->ButtonEMail, &QAbstractButton::clicked, this, &HelpPage::ButtonEMailClick);
    connect(ui->ButtonAbout, &QAbstractButton::clicked, this, &HelpPage::ButtonAboutClick);
}

// Defined here because deleting the unique_ptr's object needs the complete Ui::HelpPage, which the
// header only declares.
HelpPage::~HelpPage() = default;

void HelpPage::ButtonWebClick()
{
    OpenLink(WebPageLink(m_versionText));
}

void HelpPage::ButtonEMailClick()
{
    OpenLink(SupportMailLink(m_versionText));
}

void HelpPage::ButtonAboutClick()
{
    TFormAbout about(m_versionText, window());
    TranslateAndCentreDialog(&about);
    about.exec();
}

// The constructor does not connect this slot, as its button belongs to the window. The dialog gets
// the settings by reference, so its OK changes them in place.
void HelpPage::BitBtnSettingsClick()
{
    TFormSettings settings(m_settings, AddFilesFilterText(), window());
    TranslateAndCentreDialog(&settings);
    settings.exec();
}

} // namespace quarrow
