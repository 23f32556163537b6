/*
 * Does the work of the help page for buttons owned by others: the constructor connects the given
 * buttons to slots that open links or run a dialog until it closes. The struct of buttons is read
 * during construction and not kept.
 */
#include "helppanel.h"

#include "formattables.h"
#include "openlink.h"
#include "productinfo.h"
#include "tformabout.h"
#include "tformsettings.h"
#include "translateandcentre.h"

#include <QAbstractButton>

namespace quarrow {

// The window is the QObject parent, which deletes this panel, and also the parent of the dialogs,
// so m_window does not outlive its use.
HelpPanel::HelpPanel(const HelpControls &controls, AppSettings &settings,
                     const QString &versionText, QWidget *window)
    : QObject(window), m_settings(settings), m_versionText(versionText), m_window(window)
{
    // A button left null gets no connection; Qt merely logs a warning.
    connect(controls.ButtonWeb, &QAbstractButton::clicked, this, &HelpPanel::ButtonWebClick);
    connect(controls.ButtonEMail, &QAbstractButton::clicked, this, &HelpPanel::ButtonEMailClick);
    connect(controls.ButtonAbout, &QAbstractButton::clicked, this, &HelpPanel::ButtonAboutClick);
    connect(controls.BitBtnSettings, &QAbstractButton::clicked, this,
            &HelpPanel::BitBtnSettingsClick);
}

void HelpPanel::ButtonWebClick()
{
    OpenLink(WebPageLink(m_versionText));
}

void HelpPanel::ButtonEMailClick()
{
    OpenLink(SupportMailLink(m_versionText));
}

void HelpPanel::ButtonAboutClick()
{
    TFormAbout about(m_versionText, m_window);
    TranslateAndCentreDialog(&about);
    about.exec();
}

void HelpPanel::BitBtnSettingsClick()
{
    TFormSettings settings(m_settings, AddFilesFilterText(), m_window);
    TranslateAndCentreDialog(&settings);
    settings.exec();
}

} // namespace quarrow
