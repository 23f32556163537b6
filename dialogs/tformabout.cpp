/*
 * Fills the About box from the version, the date and the product constants. Its labels show the
 * bare addresses, while a click opens a link that also carries the version.
 */
#include "tformabout.h"

#include "openlink.h"
#include "productinfo.h"
#include "ui_tformabout.h"

namespace quarrow {

TFormAbout::TFormAbout(const QString &versionText, QWidget *parent, const QDate &today)
    : QDialog(parent), ui(std::make_unique<Ui::TFormAbout>()), m_versionText(versionText)
{
    ui->setupUi(this);
    // This replaces the whole flag set; CustomizeWindowHint turns off the default title bar hints,
    // leaving just the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The layout holds the dialog at its size hint, so it still adapts to texts set later.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ui->Label4->setText(versionText);
    ui->Label5->setText(MakerNoticeFor(today));
    ui->Label7->setText(QString::fromLatin1(kProductWebPage));
    ui->Label9->setText(QString::fromLatin1(kSupportAddress));
    connect(ui->Label7, &LinkLabel::clicked, this, &TFormAbout::Label7Click);
    connect(ui->Label9, &LinkLabel::clicked, this, &TFormAbout::Label9Click);
    connect(ui->BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAbout::~TFormAbout() = default;

void TFormAbout::Label7Click()
{
    OpenLink(WebPageLink(m_versionText));
}

void TFormAbout::Label9Click()
{
    OpenLink(SupportMailLink(m_versionText));
}

} // namespace quarrow
