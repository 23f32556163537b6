#pragma once

#include <memory>
#include <QDialog>

namespace Ui {
class TFormMyMessageDlg;
}

namespace quarrow {

/** Modal results of the Yes/No dialog, the platform's standard codes. */
enum MyMessageResult
{
    mrCancel = 2, ///< closed by the window's close box
    mrYes = 6,
    mrNo = 7,
};

/**
 * The program's own Yes/No question box. The caller creates it, translates it, sets the
 * caption to "Confirm" (question icon) or "Information" (information icon) and the message
 * label, and shows it modally; Enter answers Yes, Escape No, the close box Cancel.
 */
class TFormMyMessageDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormMyMessageDlg(QWidget *parent = nullptr);
    ~TFormMyMessageDlg() override;

    /** Sets the message text (already translated). */
    void SetMessage(const QString &text);

    /** The message label. */
    QString Message() const;

    /** Whether the question icon (Image1) and the information icon (Image2) are shown. */
    bool QuestionIconShown() const;
    bool InformationIconShown() const;

    /** Closing other than by the buttons gives Cancel. */
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();

    std::unique_ptr<Ui::TFormMyMessageDlg> ui;
};

/**
 * Asks a question the usual way: creates the dialog owned by owner, translates it, sets the
 * caption to kind ("Confirm" or "Information") and the label to the translation of message,
 * shows it modally and returns its result (mrYes means consent).
 */
int ShowMyMessageDlg(QWidget *owner, const QString &kind, const QString &message);

} // namespace quarrow
