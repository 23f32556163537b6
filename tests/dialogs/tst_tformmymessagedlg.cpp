#include "langchanger.h"
#include "tformmymessagedlg.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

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

void TestMyMessageDlg::captionsAndIcons_data()
{
    QTest::addColumn<QString>("language"); // the language file's lines, empty: no file
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("information");
    QTest::addColumn<QString>("yes");
    const QString none;
    const QString german = QStringLiteral("[LngCaptions]\r\nYes=Ja\r\nNo=Nein\r\n"
                                          "[Messages]\r\nConfirm=Bestätigen\r\n"
                                          "Information=Hinweis\r\n");
    QTest::newRow("question") << none << "Confirm"
                              << "Confirm" << true << false << "Yes";
    QTest::newRow("notice") << none << "Information"
                            << "Information" << false << true << "Yes";
    QTest::newRow("other caption") << none << "Move files"
                                   << "Move files" << false << false << "Yes";
    QTest::newRow("case matters") << none << "confirm"
                                  << "confirm" << false << false << "Yes";
    QTest::newRow("translated question") << german << "Confirm"
                                         << "Bestätigen" << true << false << "Ja";
    QTest::newRow("translated notice") << german << "Information"
                                       << "Hinweis" << false << true << "Ja";
    QTest::newRow("question translated as notice")
        << "[Messages]\r\nConfirm=Information\r\nInformation=Info\r\n"
        << "Confirm"
        << "Info" << true << true << "Yes";
}

void TestMyMessageDlg::captionsAndIcons()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, shownCaption);
    QFETCH(bool, question);
    QFETCH(bool, information);
    QFETCH(QString, yes);
    TLangChanger changer;
    changer.MakeActive();
    if (!language.isEmpty()) {
        QFile file(m_dir.filePath(QStringLiteral("%1.lng").arg(QTest::currentDataTag())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(language));
        file.close();
        changer.SetLangFile(file.fileName());
    }
    TFormMyMessageDlg dialog;
    changer.TranslateForm(&dialog);
    dialog.setWindowTitle(caption);
    dialog.SetMessage("Move?");
    dialog.show();
    QCOMPARE(dialog.windowTitle(), shownCaption);
    QCOMPARE(dialog.QuestionIconShown(), question);
    QCOMPARE(dialog.InformationIconShown(), information);
    QCOMPARE(dialog.findChild<QPushButton *>("BitBtnYes")->text(), yes);
    QCOMPARE(dialog.Message(), QString("Move?"));
    const QPixmap icon = dialog.findChild<QLabel *>("Image1")->pixmap();
    QVERIFY(!icon.isNull());
}

void TestMyMessageDlg::answers_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("enter answers yes") << "enter" << int(mrYes);
    QTest::newRow("escape answers no") << "escape" << int(mrNo);
    QTest::newRow("yes button") << "yes" << int(mrYes);
    QTest::newRow("no button") << "no" << int(mrNo);
    QTest::newRow("close box") << "close" << int(mrCancel);
}

void TestMyMessageDlg::answers()
{
    QFETCH(QString, action);
    QFETCH(int, result);
    TFormMyMessageDlg dialog;
    dialog.setWindowTitle("Confirm");
    QSignalSpy finished(&dialog, &QDialog::finished);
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
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
}

QTEST_MAIN(TestMyMessageDlg)
#include "tst_tformmymessagedlg.moc"
