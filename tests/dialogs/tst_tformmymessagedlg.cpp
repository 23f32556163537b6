/*
 * Checks the small yes/no message box in two ways: how it looks for a caption and language, and
 * which result each way of closing it gives. The first test goes through ShowMyMessageDlg(), which
 * blocks, so a timer reads the dialog and answers it from inside; the second opens the dialog
 * without blocking and waits for its finished signal. Both take their rows from a data function,
 * and the language files are written to a temporary folder shared by the rows.
 */
#include "langchanger.h"
#include "tformmymessagedlg.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace quarrow;

class TestMyMessageDlg : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    void captionsAndIcons_data();
    void captionsAndIcons();
    void answers_data();
    void answers();
};

// The caption column is the text passed in, shownCaption the title expected after translation. The
// two flags tell which icon must be reported: "Confirm" gives the question, "Information" the
// notice, any other caption here neither, and the lower-case "confirm" counts as other.
void TestMyMessageDlg::captionsAndIcons_data()
{
    QTest::addColumn<QString>("language"); // the language file's lines, empty: no file
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("information");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("message");
    const QString none;
    const QString german = QStringLiteral("[LngCaptions]\r\nYes=Ja\r\nNo=Nein\r\n"
                                          "[Messages]\r\nConfirm=Bestätigen\r\n"
                                          "Information=Hinweis\r\nMove them=Verschieben\r\n");
    QTest::newRow("question") << none << "Confirm"
                              << "Confirm" << true << false << "Yes"
                              << "Move them";
    QTest::newRow("notice") << none << "Information"
                            << "Information" << false << true << "Yes"
                            << "Move them";
    QTest::newRow("other caption") << none << "Move files"
                                   << "Move files" << false << false << "Yes"
                                   << "Move them";
    QTest::newRow("case matters") << none << "confirm"
                                  << "confirm" << false << false << "Yes"
                                  << "Move them";
    QTest::newRow("translated question") << german << "Confirm"
                                         << "Bestätigen" << true << false << "Ja"
                                         << "Verschieben";
    QTest::newRow("translated notice") << german << "Information"
                                       << "Hinweis" << false << true << "Ja"
                                       << "Verschieben";
    // The translation of one caption is the other caption. "Confirm" becomes "Information", which
    // the same file turns into "Info", so the title must read "Info" and both icon flags must be
    // set.
    QTest::newRow("question translated as notice")
        << "[Messages]\r\nConfirm=Information\r\nInformation=Info\r\n"
        << "Confirm"
        << "Info" << true << true << "Yes"
        << "Move them";
}

void TestMyMessageDlg::captionsAndIcons()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, shownCaption);
    QFETCH(bool, question);
    QFETCH(bool, information);
    QFETCH(QString, yes);
    QFETCH(QString, message);
    TLangChanger changer;
    // Made active before the dialog is asked for, as the texts are expected in the language loaded
    // here.
    changer.MakeActive();
    if (!language.isEmpty()) {
        // Named after the data row, so that the rows do not overwrite each other's files in the
        // shared folder.
        QFile file(m_dir.filePath(QStringLiteral("%1.lng").arg(QTest::currentDataTag())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes FF FE are the UTF-16LE byte order mark. They are added by hand because the
        // encoder writes none by default.
        file.write("\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(language));
        file.close();
        changer.SetLangFile(file.fileName());
    }
    // Asked the way the program asks, then read off the dialog on screen and answered No.
    QString shownTitle, shownMessage, shownYes;
    bool questionShown = false, informationShown = false, iconDrawn = false;
    QTimer answer;
    answer.setInterval(10);
    // ShowMyMessageDlg() does not return until the box is answered, so the box is examined from a
    // timer that its own event loop keeps running. The locals captured by reference are still
    // alive then, as the call is made from this function.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<TFormMyMessageDlg *>(QApplication::activeModalWidget());
        // The first ticks may come before the box is up; they do nothing and the next one, 10 ms
        // later, looks again.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the click on No, so that no further tick finds a box that is already
        // being closed.
        answer.stop();
        shownTitle = dialog->windowTitle();
        shownMessage = dialog->findChild<QLabel *>("Label")->text();
        shownYes = dialog->findChild<QPushButton *>("BitBtnYes")->text();
        questionShown = dialog->QuestionIconShown();
        informationShown = dialog->InformationIconShown();
        iconDrawn = !dialog->findChild<QLabel *>("Image1")->pixmap().isNull();
        dialog->findChild<QPushButton *>("BitBtnNo")->click();
    });
    answer.start();
    QCOMPARE(ShowMyMessageDlg(nullptr, caption, "Move them"), int(mrNo));
    QCOMPARE(shownTitle, shownCaption);
    QCOMPARE(questionShown, question);
    QCOMPARE(informationShown, information);
    QCOMPARE(shownYes, yes);
    QCOMPARE(shownMessage, message);
    QVERIFY(iconDrawn);
}

// The button rows make the other answer the default: "yes button" has No and "no button" has Yes,
// so a click that merely triggered the default would fail. Escape answers No although Yes is the
// default, and the close box gives mrCancel, a third result apart from No.
void TestMyMessageDlg::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("defaultAnswer");
    QTest::newRow("enter answers yes") << "enter" << int(mrYes) << int(mrYes);
    QTest::newRow("enter answers no when no is the default") << "enter" << int(mrNo) << int(mrNo);
    QTest::newRow("escape answers no") << "escape" << int(mrNo) << int(mrYes);
    QTest::newRow("yes button") << "yes" << int(mrYes) << int(mrNo);
    QTest::newRow("no button") << "no" << int(mrNo) << int(mrYes);
    QTest::newRow("close box") << "close" << int(mrCancel) << int(mrYes);
}

void TestMyMessageDlg::answers()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    QFETCH(int, defaultAnswer);
    TFormMyMessageDlg dialog;
    dialog.setWindowTitle("Confirm");
    dialog.SetDefaultAnswer(MyMessageResult(defaultAnswer));
    // Set up before the dialog opens, so the signal is recorded however soon it comes.
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open() returns at once, unlike exec(), which lets the test send the key or click itself.
    dialog.open();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (action == "enter")
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (action == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (action == "yes")
        dialog.findChild<QPushButton *>("BitBtnYes")->click();
    else if (action == "no")
        dialog.findChild<QPushButton *>("BitBtnNo")->click();
    else
        dialog.close();
    // Waits for the signal, as it need not have come by the time the action returns; its one
    // argument is the dialog's result.
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
}

QTEST_MAIN(TestMyMessageDlg)
#include "tst_tformmymessagedlg.moc"
