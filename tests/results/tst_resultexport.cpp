// The "Export" menu in the real window: copy and move of the whole result into a folder, the
// move's question, the message naming skipped files, and the saved list.
#include "../filelist/modaldriver.h"
#include "appsettings.h"
#include "filelistmodel.h"
#include "filterlistmodel.h"
#include "plainmessage.h"
#include "resultexport.h"
#include "resultlistmodel.h"
#include "resultpanel.h"
#include "settings.h"
#include "settingslocations.h"
#include "testimage.h"
#include "tquarrow_form1.h"
#include "ui_tquarrow_form1.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace quarrow;

namespace {

void Write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Answers the folder dialog with @p folder and, for a move, the question with @p yes.
void AnswerDialogs(const QString &folder, std::optional<bool> yes)
{
    OnNextModal([folder, yes](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("DirectoryEdit1")->setText(folder);
        if (yes) {
            OnNextModal(
                [yes](QWidget *question) {
                    QTest::mouseClick(
                        question->findChild<QPushButton *>(*yes ? "BitBtnYes" : "BitBtnNo"),
                        Qt::LeftButton);
                },
                dialog);
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnOk"), Qt::LeftButton);
    });
}

} // namespace

class TestResultExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuHasTheThreeCommands();
    void copyKeepsTheResult();
    void moveEmptiesTheResultAndNamesSkippedFiles();
    void answeringNoMovesNothing();
    void emptyResultDoesNothing();
    void emptyDestinationCopiesNothing();
    void savedListAddsTxt();
    void moveAfterASearchCountsNoFiles();
    void skippedFilesNamedUpToFive_data();
    void skippedFilesNamedUpToFive();
    void stoppedExportSaysNothing();

private:
    void exportWith(TQuarrow_Form1 &window, const char *command, bool loopRuns = true);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_messages;
    MessageHandler m_oldHandler;
};

void TestResultExport::init()
{
    QFile::remove(UserSettingsFilePath());
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    m_oldHandler = SetMessageHandler(
        [this](QWidget *, MessageKind, const QString &text) { m_messages.append(text); });
}

void TestResultExport::cleanup()
{
    SetMessageHandler(m_oldHandler);
}

// Runs the menu command @p command and, when it starts a copy or move loop, waits for its end.
void TestResultExport::exportWith(TQuarrow_Form1 &window, const char *command, bool loopRuns)
{
    QSignalSpy finished(&window.resultExport(), &ResultExport::exportFinished);
    window.resultExport().ExportPopupMenu1()->findChild<QAction *>(command)->trigger();
    if (loopRuns)
        QVERIFY(finished.count() == 1 || finished.wait(10000));
    QVERIFY(!window.resultExport().isRunning());
}

void TestResultExport::menuHasTheThreeCommands()
{
    TQuarrow_Form1 window;
    QStringList names;
    for (QAction *action : window.resultExport().ExportPopupMenu1()->actions())
        names << action->objectName();
    QCOMPARE(names, (QStringList{"CopyfilestoFolder1", "MovefilestoFolder1", "Savelisttofile1"}));
}

void TestResultExport::copyKeepsTheResult()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Write(src + "/b.jpg", "b");
    Write(dst + "/b.jpg", "old b");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/a.jpg", src + "/b.jpg"});
    AnswerDialogs(dst, std::nullopt);
    exportWith(window, "CopyfilestoFolder1");
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QCOMPARE(Read(dst + "/b.jpg"), QByteArray("b"));
    QCOMPARE(window.resultListModel().rowCount(), 2);
    QCOMPARE(window.settings().CopyFolder, dst);
    QVERIFY(window.controls().StartBtn->isEnabled());
    QVERIFY(window.controls().ExportButton1->isEnabled());
    QVERIFY(!window.controls().ProgressBar1->isVisible());
    QVERIFY(m_messages.isEmpty());
}

void TestResultExport::moveEmptiesTheResultAndNamesSkippedFiles()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Write(src + "/taken.jpg", "source");
    Write(dst + "/taken.jpg", "there");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/a.jpg", src + "/taken.jpg", src + "/gone.jpg"});
    AnswerDialogs(dst, true);
    exportWith(window, "MovefilestoFolder1");
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(src + "/a.jpg"));
    QCOMPARE(Read(dst + "/taken.jpg"), QByteArray("there"));
    QCOMPARE(Read(src + "/taken.jpg"), QByteArray("source"));
    QCOMPARE(window.resultListModel().rowCount(), 0);
    QCOMPARE(window.controls().LabelFilesResult->text(), QStringLiteral("Files: 0"));
    QCOMPARE(m_messages.size(), 1);
    const QString &message = m_messages.first();
    QVERIFY2(message.startsWith("Files not moved: 2 / 3"), qPrintable(message));
    QVERIFY2(message.contains("taken.jpg: target exists"), qPrintable(message));
    QVERIFY2(message.contains("gone.jpg: source gone"), qPrintable(message));
}

void TestResultExport::answeringNoMovesNothing()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/a.jpg"});
    AnswerDialogs(dst, false);
    exportWith(window, "MovefilestoFolder1", false);
    QCOMPARE(Read(src + "/a.jpg"), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(dst + "/a.jpg"));
    QCOMPARE(window.resultListModel().rowCount(), 1);
    QCOMPARE(window.settings().CopyFolder, dst); // the folder chosen is kept
}

void TestResultExport::emptyResultDoesNothing()
{
    const QString dst = m_dir->filePath("dst");
    TQuarrow_Form1 window;
    window.show();
    AnswerDialogs(dst, std::nullopt);
    exportWith(window, "CopyfilestoFolder1");
    QVERIFY(QDir(dst).isEmpty());
    QVERIFY(m_messages.isEmpty());
}

// The folder dialog names a folder it cannot make; the copy then does nothing at all.
void TestResultExport::emptyDestinationCopiesNothing()
{
    const QString src = m_dir->filePath("src");
    Write(src + "/a.jpg", "a");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/a.jpg"});
    QString told;
    OnNextModal([&told](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("DirectoryEdit1")->clear();
        OnNextModal(
            [&told](QWidget *box) {
                told = box->findChild<QLabel *>("qt_msgbox_label")->text();
                qobject_cast<QDialog *>(box)->accept();
            },
            dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnOk"), Qt::LeftButton);
    });
    exportWith(window, "CopyfilestoFolder1", false);
    QVERIFY2(told.contains("Unable to create directory"), qPrintable(told));
    QCOMPARE(Read(src + "/a.jpg"), QByteArray("a"));
    QCOMPARE(window.resultListModel().rowCount(), 1);
    QVERIFY(window.controls().StartBtn->isEnabled());
}

void TestResultExport::savedListAddsTxt()
{
    const QString src = m_dir->filePath("src");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/a.jpg", src + "/b c.png"});
    const QString chosen = m_dir->filePath("result");
    OnNextModal([chosen](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QCOMPARE(dialog->nameFilters(), QStringList{"Text file (*.txt)"});
        dialog->selectFile(chosen);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    exportWith(window, "Savelisttofile1", false);
    QCOMPARE(Read(chosen + ".txt"), (src + "/a.jpg\r\n" + src + "/b c.png\r\n").toUtf8());
}

// The count a real search wrote beside the grid goes back to 0 with the moved result.
void TestResultExport::moveAfterASearchCountsNoFiles()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    TQuarrow_Form1 window;
    window.show();
    window.fileListModel().setFiles(
        {WriteTestImage(src + "/a.png", 20, 10), WriteTestImage(src + "/b.png", 30, 10)});
    window.filterListModel().setRows({{"FileSize", "FileSizeCond=0;FileSizeVal=-1;"}});
    QSignalSpy ended(&window.resultPanel(), &ResultPanel::searchEnded);
    QTest::mouseClick(window.controls().StartBtn, Qt::LeftButton);
    QVERIFY(ended.wait(10000));
    QCOMPARE(window.controls().LabelFilesResult->text(), QStringLiteral("Files: 2"));
    AnswerDialogs(dst, true);
    exportWith(window, "MovefilestoFolder1");
    QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"a.png", "b.png"}));
    QCOMPARE(window.resultListModel().rowCount(), 0);
    QCOMPARE(window.controls().LabelFilesResult->text(), QStringLiteral("Files: 0"));
    QVERIFY(m_messages.isEmpty());
}

void TestResultExport::skippedFilesNamedUpToFive_data()
{
    QTest::addColumn<int>("skipped");
    QTest::addColumn<bool>("more"); ///< the message ends in "..." for the files left unnamed
    QTest::newRow("five: all named") << 5 << false;
    QTest::newRow("six: five named, then ...") << 6 << true;
}

void TestResultExport::skippedFilesNamedUpToFive()
{
    QFETCH(int, skipped);
    QFETCH(bool, more);
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/kept.jpg", "k");
    QStringList files{src + "/kept.jpg"};
    for (int i = 1; i <= skipped; ++i)
        files << src + QStringLiteral("/gone%1.jpg").arg(i);
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles(files);
    AnswerDialogs(dst, std::nullopt);
    exportWith(window, "CopyfilestoFolder1");
    QStringList lines{QStringLiteral("Files not copied: %1 / %2").arg(skipped).arg(skipped + 1)};
    for (int i = 1; i <= 5; ++i)
        lines << QDir::toNativeSeparators(files[i]) + QStringLiteral(": source gone");
    if (more)
        lines << QStringLiteral("...");
    QCOMPARE(m_messages, QStringList{lines.join(u'\n')});
}

// Stopped (the window closing) after a file was skipped, the export ends without a message.
void TestResultExport::stoppedExportSaysNothing()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    TQuarrow_Form1 window;
    window.show();
    window.resultListModel().setFiles({src + "/gone.jpg", src + "/a.jpg"});
    ResultExport &exporter = window.resultExport();
    QSignalSpy finished(&exporter, &ResultExport::exportFinished);
    AnswerDialogs(dst, std::nullopt);
    exporter.ExportPopupMenu1()->findChild<QAction *>("CopyfilestoFolder1")->trigger();
    // The loop reports its end through the event loop, which is not run before the stop: so
    // the skipped file is in the report when the stop comes, whatever the timing.
    while (exporter.isRunning())
        QThread::yieldCurrentThread();
    exporter.shutdown();
    QVERIFY(finished.wait(10000));
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QVERIFY(m_messages.isEmpty());
}

QTEST_MAIN(TestResultExport)
#include "tst_resultexport.moc"
