#pragma once

#include <functional>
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
    /** Makes @p answer (mrYes or mrNo) the button Enter presses and the one with the focus. */
    void SetDefaultAnswer(MyMessageResult answer);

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
 * followed by @p detail (already translated) as a line of its own when it is not empty, shows
 * it modally with @p defaultAnswer as the button Enter presses and returns its result (mrYes
 * means consent).
 */
int ShowMyMessageDlg(QWidget *owner, const QString &kind, const QString &message,
                     const QString &detail = {}, MyMessageResult defaultAnswer = mrYes);

/**
 * Answers ShowMyMessageDlg() in place of the dialog: gets the owner, the kind, the whole
 * translated text and the default answer, returns the result.
 */
using QuestionHandler = std::function<int(QWidget *owner, const QString &kind, const QString &text,
                                          MyMessageResult defaultAnswer)>;

/**
 * Routes every ShowMyMessageDlg() question through @p handler instead of the dialog (tests); an
 * empty handler restores the dialog. Returns the previous handler.
 */
QuestionHandler SetQuestionHandler(QuestionHandler handler);

} // namespace quarrow
