/*
 * Asks a Yes/No question, either in a modal dialog or through a replaceable handler, and returns
 * an int result code. ShowMyMessageDlg() translates the text, then lets an installed handler
 * answer; without one it builds the dialog, fills it and runs it. The untranslated caption selects
 * the icon when the show event arrives, so it has to be set before exec().
 */
#include "tformmymessagedlg.h"

#include "languagelist.h"
#include "translatemessage.h"
#include "ui_tformmymessagedlg.h"

#include <QKeyEvent>
#include <QStyle>
#include <utility>

namespace quarrow {

namespace {

void setIcon(QLabel *image, QStyle::StandardPixmap kind)
{
    const int size = image->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    image->setPixmap(image->style()->standardIcon(kind, nullptr, image).pixmap(size, size));
}

// The local static is created on first use and shared by the asking and the installing function;
// while it is empty the dialog is used.
QuestionHandler &CurrentQuestionHandler()
{
    static QuestionHandler handler;
    return handler;
}

} // namespace

TFormMyMessageDlg::TFormMyMessageDlg(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormMyMessageDlg>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setIcon(ui->Image1, QStyle::SP_MessageBoxQuestion);
    setIcon(ui->Image2, QStyle::SP_MessageBoxInformation);
    setIcon(ui->Image3, QStyle::SP_MessageBoxWarning);
    setIcon(ui->Image4, QStyle::SP_MessageBoxCritical);
    connect(ui->BitBtnYes, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ui->BitBtnNo, &QPushButton::clicked, this, [this] { done(mrNo); });
}

TFormMyMessageDlg::~TFormMyMessageDlg() = default;

void TFormMyMessageDlg::SetMessage(const QString &text)
{
    ui->Label->setText(text);
}

void TFormMyMessageDlg::SetDefaultAnswer(MyMessageResult answer)
{
    // Anything but mrNo selects Yes, so mrCancel also ends up on the Yes button.
    QPushButton *button = answer == mrNo ? ui->BitBtnNo : ui->BitBtnYes;
    ui->BitBtnYes->setDefault(button == ui->BitBtnYes);
    ui->BitBtnNo->setDefault(button == ui->BitBtnNo);
    button->setFocus(Qt::OtherFocusReason);
}

QString TFormMyMessageDlg::Message() const
{
    return ui->Label->text();
}

bool TFormMyMessageDlg::QuestionIconShown() const
{
    // isHidden() looks at the icon's own flag, so the answer holds even while the dialog itself is
    // not on screen.
    return !ui->Image1->isHidden();
}

bool TFormMyMessageDlg::InformationIconShown() const
{
    return !ui->Image2->isHidden();
}

void TFormMyMessageDlg::reject()
{
    // QDialog::reject() would end with 0, a code that MyMessageResult does not contain.
    done(mrCancel);
}

void TFormMyMessageDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFormMyMessageDlg::keyPressEvent(QKeyEvent *event)
{
    // Caught before QDialog, which would turn Escape into reject() and so into mrCancel instead of
    // mrNo.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(mrNo);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormMyMessageDlg::FormShow()
{
    // The two tests run one after the other on purpose: a "Confirm" whose translation is
    // "Information" shows both icons.
    if (windowTitle() == QLatin1String("Confirm")) {
        setWindowTitle(TranslateMessage(QStringLiteral("Confirm")));
        ui->Image1->show();
    }
    if (windowTitle() == QLatin1String("Information")) {
        setWindowTitle(TranslateMessage(QStringLiteral("Information")));
        ui->Image2->show();
    }
}

int ShowMyMessageDlg(QWidget *owner, const QString &kind, const QString &message,
                     const QString &detail, MyMessageResult defaultAnswer)
{
    QString text = TranslateMessage(message);
    if (!detail.isEmpty())
        text += u'\n' + detail;
    if (const QuestionHandler &handler = CurrentQuestionHandler())
        return handler(owner, kind, text, defaultAnswer);
    TFormMyMessageDlg dialog(owner);
    translateDialog(&dialog);
    dialog.setWindowTitle(kind);
    dialog.SetMessage(text);
    dialog.SetDefaultAnswer(defaultAnswer);
    return dialog.exec();
}

QuestionHandler SetQuestionHandler(QuestionHandler handler)
{
    // The old handler is moved out as the new one goes in, so a caller can put it back afterwards.
    return std::exchange(CurrentQuestionHandler(), std::move(handler));
}

} // namespace quarrow
