// The "Export" menu of the result page: copy and move of the whole result into a folder, the
// move's question, the message naming skipped files, the saved list, and the folder dialog.
#include "../filelist/modaldriver.h"
#include "appsettings.h"
#include "exportcalls.h"
#include "fakefilepicker.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "resultexport.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "resultsortmenu.h"
#include "searchsession.h"
#include "settingslocations.h"
#include "testimage.h"
#include "tformbrowsefolder2.h"
#include "tformmymessagedlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>

using namespace quarrow;

namespace {

// Makes the parent folders first and replaces a file already there. The file is flushed and closed
// when the function returns, so the code under test sees the whole content. A failed check returns
// from this helper only, though the test still counts as failed.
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
    // The marker tells a file that cannot be opened from an empty one, so a comparison with the
    // expected content fails clearly.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Presses the button of the name-clash question labelled @p answer; "Escape" presses Escape.
void AnswerClash(QWidget *question, const QString &answer)
{
    if (answer == u"Escape") {
        QTest::keyClick(question, Qt::Key_Escape);
        return;
    }
    for (QPushButton *button : question->findChildren<QPushButton *>()) {
        if (button->text() == answer) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + answer));
}

// Answers the folder dialog with @p folder, for a move the question with @p yes, and for a copy
// whose names clash the clash question with the button @p clash.
void AnswerDialogs(const QString &folder, std::optional<bool> yes, const QString &clash = {})
{
    // A modal dialog blocks the command that opens it, so its answer has to be armed before the
    // command is triggered. The lambda runs after this function has returned and therefore holds
    // copies of the arguments.
    OnNextModal([folder, yes, clash](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("DirectoryEdit1")->setText(folder);
        // The question of a move follows from the click on OK below, so its answer is armed before
        // that click. The folder dialog, still open at this moment, is passed along so that it is
        // not taken for the question.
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
        // Armed once the folder dialog has closed: the question may take its address.
        if (!clash.isEmpty())
            OnNextModal([clash](QWidget *question) { AnswerClash(question, clash); });
    });
}

// The first rename of a move waits here until the test lets it go on.
QSemaphore g_renameEntered, g_renameGo;
// The replacement call in the stop test captures nothing and reaches the real functions through
// this copy.
ExportCalls g_realCalls;

// The page in a window of its own, with the models and settings the main window owns.
struct Host
{
    // The page refers to the results and settings, so both are declared before it and destroyed
    // after it. The spies come last and record from before the first command.
    AppSettings settings;
    ResultListModel results;
    ResultPage page{results, settings};
    NamedControls ui{page};
    QSignalSpy exporting{&page, &ResultPage::exportRunningChanged};
    QSignalSpy busy{&page, &ResultPage::busyChanged};

    // A child widget counts as visible only inside a shown window, and the stop test checks the
    // visibility of its button.
    Host() { page.show(); }

    /** The folder dialog answers @p folder, the question Yes; the question's text is kept. */
    void answerWith(const QString &folder, QString *question = nullptr)
    {
        // Stands in for the folder dialog: it stores the folder in the settings as the dialog does
        // and returns whether the folder could be made. A second call replaces the first answer,
        // so one host can serve two exports.
        page.exporter().setFolderChooser([this, folder](const QString &) {
            settings.CopyFolder = folder;
            return QDir().mkpath(folder);
        });
        QuestionHandler old = SetQuestionHandler(
            [question](QWidget *, const QString &, const QString &text, MyMessageResult) {
                // The handler keeps the pointer, so the string has to live as long as questions
                // can still be asked.
                if (question)
                    *question = text;
                return mrYes;
            });
        // Only the first call gets back the handler that was there before the host. A second call
        // would get the lambda of the first, and storing that would restore the wrong one.
        if (!oldQuestions)
            oldQuestions = std::move(old);
    }
    // The question handler is shared by the whole program and would otherwise stay in force for
    // later tests, with a pointer to a string that is gone.
    ~Host()
    {
        if (oldQuestions)
            SetQuestionHandler(*oldQuestions);
    }

    std::optional<QuestionHandler> oldQuestions;

    /** The page said an export ran and has ended, and shows no progress any more. */
    bool exportEnded() const
    {
        // Exactly two signals are expected, first true, then false. The busy state may change more
        // often, so its last value counts. The size checks stand before the accesses they protect.
        return exporting.size() == 2 && exporting.at(0).at(0).toBool() &&
               !exporting.at(1).at(0).toBool() && !busy.isEmpty() && !busy.last().at(0).toBool();
    }
};

} // namespace

// The tests share one path: write files below a fresh temporary folder, put their paths into the
// model of a Host, arm the answers to the dialogs, trigger the menu command, then compare the
// folders, the remaining results and the messages. The export loop runs beside the event loop and
// reports its end through it, so a test has to wait for exportFinished before it looks at the
// outcome.
class TestResultExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuHasItsCommands();
    void copyKeepsTheResult();
    void moveTakesOnlyMovedFilesAndNamesSkippedFiles();
    void copyKeepsAnotherResultOfTheSameName();
    void copyAndListFollowTheShownOrder();
    void copyAsksOnceWhenNamesClash_data();
    void copyAsksOnceWhenNamesClash();
    void answeringNoMovesNothing();
    void emptyResultDoesNothing();
    void emptyDestinationCopiesNothing();
    void savedListAsksForTxt();
    void savedListNamesRefusedFiles();
    void savedCsvKeepsEveryNameWithItsProperties();
    void moveAfterASearchCountsNoFiles();
    void skippedFilesNamedUpToFive_data();
    void skippedFilesNamedUpToFive();
    void stoppedExportSaysNothing();
    void stopKeepsWhatWasMovedAndSaysHowFar();
    void selectionCopyAndMoveTakeOnlyTheirFiles();
    void destinationFolder_data();
    void destinationFolder();
    void destinationFolderCancel();

private:
    // Pass false for loopRuns when the command ends without a loop, as for a saved list or a
    // refused question. Otherwise the wait for the end signal runs out after ten seconds and the
    // test fails.
    void exportWith(Host &host, const char *command, bool loopRuns = true);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_messages;
    MessageHandler m_oldHandler;
};

void TestResultExport::init()
{
    // Settings left by an earlier test, such as its folder, would otherwise be read by the next
    // AppSettings.
    QFile::remove(UserSettingsFilePath());
    // Assigning a new folder deletes the one of the test or data row before, so no files carry
    // over.
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    // Messages are collected here and no box opens, as a modal box nobody answers would block the
    // test. The handler refers to this object, so cleanup() has to put the old one back.
    m_oldHandler = SetMessageHandler(
        [this](QWidget *, MessageKind, const QString &text) { m_messages.append(text); });
}

// Qt Test calls this after a failed test too, so the handler is restored in that case as well.
void TestResultExport::cleanup()
{
    SetMessageHandler(m_oldHandler);
}

// Runs the menu command @p command and, when it starts a copy or move loop, waits for its end.
void TestResultExport::exportWith(Host &host, const char *command, bool loopRuns)
{
    // The spy has to exist before the trigger. The end may already be signalled while the command
    // runs, and then waiting for a further signal would time out; this is why the count is checked
    // first.
    QSignalSpy finished(&host.page.exporter(), &ResultExport::exportFinished);
    host.page.exporter().ExportPopupMenu1()->findChild<QAction *>(command)->trigger();
    if (loopRuns)
        QVERIFY(finished.count() == 1 || finished.wait(10000));
    QVERIFY(!host.page.exporter().isRunning());
}

void TestResultExport::menuHasItsCommands()
{
    Host host;
    QStringList names;
    for (QAction *action : host.page.exporter().ExportPopupMenu1()->actions())
        names << action->objectName();
    // The other tests look the actions up by these object names, so a renamed action breaks them
    // as well.
    QCOMPARE(names, (QStringList{"CopyfilestoFolder1", "MovefilestoFolder1", "Savelisttofile1",
                                 "SaveCsv1"}));
}

void TestResultExport::copyKeepsTheResult()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Write(src + "/b.jpg", "b");
    Write(dst + "/b.jpg", "old b");
    Host host;
    host.results.setFiles({src + "/a.jpg", src + "/b.jpg"});
    // The folder already holds a b.jpg, so the copy asks, and the answer lets the new content
    // overwrite it.
    AnswerDialogs(dst, std::nullopt, "Replace");
    exportWith(host, "CopyfilestoFolder1");
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QCOMPARE(Read(dst + "/b.jpg"), QByteArray("b"));
    QCOMPARE(host.results.rowCount(), 2);
    QCOMPARE(host.settings.CopyFolder, dst);
    QVERIFY(host.exportEnded());
    QVERIFY(host.ui.ExportButton1->isEnabled());
    QVERIFY(m_messages.isEmpty());
}

// Only the files moved leave the grid; the count beside it follows.
void TestResultExport::moveTakesOnlyMovedFilesAndNamesSkippedFiles()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Write(src + "/taken.jpg", "source");
    Write(dst + "/taken.jpg", "there");
    Host host;
    // One file of each kind: a.jpg can be moved, the name of taken.jpg exists in the folder, and
    // gone.jpg was never written.
    host.results.setFiles({src + "/a.jpg", src + "/taken.jpg", src + "/gone.jpg"});
    // No answer to a clash question is armed: a move asks for its confirmation only, and a name
    // already taken is skipped.
    AnswerDialogs(dst, true);
    exportWith(host, "MovefilestoFolder1");
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(src + "/a.jpg"));
    QCOMPARE(Read(dst + "/taken.jpg"), QByteArray("there"));
    QCOMPARE(Read(src + "/taken.jpg"), QByteArray("source"));
    QCOMPARE(host.results.files(), (QStringList{src + "/taken.jpg", src + "/gone.jpg"}));
    QCOMPARE(host.ui.LabelFilesResult->text(), QStringLiteral("Files: 2"));
    QCOMPARE(m_messages.size(), 1);
    const QString &message = m_messages.first();
    QVERIFY2(message.startsWith("Files not moved: 2 / 3"), qPrintable(message));
    QVERIFY2(message.contains("taken.jpg: target exists"), qPrintable(message));
    QVERIFY2(message.contains("gone.jpg: source gone"), qPrintable(message));
}

// Two results of one name copied into the folder of one of them: that one is kept, the other
// named as not copied.
void TestResultExport::copyAsksOnceWhenNamesClash_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("folder");   ///< name=content of each file afterwards
    QTest::addColumn<QStringList>("messages"); ///< the message lines, with <src> for the sources

    // The first x.png finds its name free, the second becomes "x (2).png", and y.png gives way to
    // the file already there. In the expected folder "x (2).png" stands before "x.png", as a space
    // sorts before a dot.
    QTest::newRow("Keep Both") << "Keep Both"
                               << QStringList{"x (2).png=b x", "x.png=a x", "y (2).png=b y",
                                              "y.png=other y"}
                               << QStringList{"Files copied under another name: 2",
                                              "<src>/b/x.png -> x (2).png",
                                              "<src>/b/y.png -> y (2).png", "", "3 files to <dst>"};
    // Even with Skip the first x.png is copied, since nothing of that name was there. The last
    // line counts the files of the whole command, not those copied.
    QTest::newRow("Skip") << "Skip" << QStringList{"x.png=a x", "y.png=other y"}
                          << QStringList{"Files not copied: 2 / 3", "<src>/b/x.png: target exists",
                                         "<src>/b/y.png: target exists", "", "3 files to <dst>"};
    // The second x.png replaces the copy of the first, so the content "b x" remains.
    QTest::newRow("Replace") << "Replace" << QStringList{"x.png=b x", "y.png=b y"} << QStringList{};
    // Escape gives up the whole copy, including the first x.png, whose name was free. No message
    // follows, as the user chose this.
    QTest::newRow("Escape cancels") << "Escape" << QStringList{"y.png=other y"} << QStringList{};
}

// Two results of one name and a name taken in the folder: one question for the whole copy.
void TestResultExport::copyAsksOnceWhenNamesClash()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, folder);
    QFETCH(QStringList, messages);
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a/x.png", "a x");
    Write(src + "/b/x.png", "b x");
    Write(src + "/b/y.png", "b y");
    Write(dst + "/y.png", "other y");
    Host host;
    host.results.setFiles({src + "/a/x.png", src + "/b/x.png", src + "/b/y.png"});
    AnswerDialogs(dst, std::nullopt, answer);
    // Escape ends the command before a loop starts, so there is no end to wait for.
    exportWith(host, "CopyfilestoFolder1", answer != u"Escape");
    QStringList found;
    // Hidden files are listed too, so a temporary file left behind by the copy would show up in
    // the comparison.
    for (const QString &name : QDir(dst).entryList(QDir::Files | QDir::Hidden, QDir::Name))
        found << name + u'=' + QString::fromUtf8(Read(dst + u'/' + name));
    QCOMPARE(found, folder);
    QCOMPARE(m_messages, messages.isEmpty()
                             ? QStringList()
                             : QStringList{messages.join(u'\n')
                                               .replace("<src>", QDir::toNativeSeparators(src))
                                               .replace("<dst>", QDir::toNativeSeparators(dst))});
    QCOMPARE(host.results.rowCount(), 3);
}

void TestResultExport::copyKeepsAnotherResultOfTheSameName()
{
    const QString a = m_dir->filePath("a"), b = m_dir->filePath("b");
    Write(a + "/IMG_0001.jpg", "from a");
    Write(b + "/IMG_0001.jpg", "from b");
    Host host;
    host.results.setFiles({a + "/IMG_0001.jpg", b + "/IMG_0001.jpg"});
    // The destination is also the folder of the second result. Replace must not apply here:
    // writing the first file over the second would destroy a file of the result itself.
    AnswerDialogs(b, std::nullopt, "Replace");
    exportWith(host, "CopyfilestoFolder1");
    QCOMPARE(Read(b + "/IMG_0001.jpg"), QByteArray("from b"));
    QCOMPARE(Read(a + "/IMG_0001.jpg"), QByteArray("from a"));
    QCOMPARE(QDir(b).entryList(QDir::Files | QDir::Hidden), QStringList{"IMG_0001.jpg"});
    // One of two is named as not copied. The file that already lies in the destination is not
    // counted among the skipped ones.
    QCOMPARE(m_messages,
             QStringList{"Files not copied: 1 / 2\n" + a +
                         "/IMG_0001.jpg: a result with the same name is already in the folder\n\n"
                         "2 files to " +
                         b});
}

// Sorted by folder, descending: b's x.png is copied first and keeps its name, and the saved
// list holds the files as shown.
void TestResultExport::copyAndListFollowTheShownOrder()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a/x.png", "a x");
    Write(src + "/b/x.png", "b x");
    Host host;
    host.results.setFiles({src + "/a/x.png", src + "/b/x.png"});
    // Sorting by folder and then turning the order round puts b before a, the reverse of the order
    // in which the files were set. Were the export to follow that first order, a's file would keep
    // the plain name.
    host.page.sortMenu().keyAction(SortKey::Folder)->trigger();
    host.page.sortMenu().descendingAction()->trigger();
    AnswerDialogs(dst, std::nullopt, "Keep Both");
    exportWith(host, "CopyfilestoFolder1");
    QCOMPARE(Read(dst + "/x.png"), QByteArray("b x"));
    QCOMPARE(Read(dst + "/x (2).png"), QByteArray("a x"));

    const QString list = m_dir->filePath("list.txt");
    FakeFilePicker picker;
    picker.answer({list});
    exportWith(host, "Savelisttofile1", false);
    // The picker answers at once and the list is written while the command runs, so the file can
    // be read right after the trigger. Each path, the last one included, ends in CR LF.
    QCOMPARE(Read(list), (src + "/b/x.png\r\n" + src + "/a/x.png\r\n").toUtf8());
}

void TestResultExport::answeringNoMovesNothing()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Host host;
    host.results.setFiles({src + "/a.jpg"});
    AnswerDialogs(dst, false);
    // Refused, the move starts no loop, so nothing is waited for.
    exportWith(host, "MovefilestoFolder1", false);
    QCOMPARE(Read(src + "/a.jpg"), QByteArray("a"));
    QVERIFY(!QFileInfo::exists(dst + "/a.jpg"));
    QCOMPARE(host.results.rowCount(), 1);
    QCOMPARE(host.settings.CopyFolder, dst); // the folder chosen is kept
}

void TestResultExport::emptyResultDoesNothing()
{
    const QString dst = m_dir->filePath("dst");
    Host host;
    AnswerDialogs(dst, std::nullopt);
    // Even with nothing to copy the folder is asked for and the end is signalled, so the default
    // wait applies.
    exportWith(host, "CopyfilestoFolder1");
    QVERIFY(QDir(dst).isEmpty());
    QVERIFY(m_messages.isEmpty());
}

// The folder dialog names a folder it cannot make; the copy then does nothing at all.
void TestResultExport::emptyDestinationCopiesNothing()
{
    const QString src = m_dir->filePath("src");
    Write(src + "/a.jpg", "a");
    Host host;
    host.results.setFiles({src + "/a.jpg"});
    QString told;
    OnNextModal([&told](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("DirectoryEdit1")->clear();
        // The message box opens on top of the folder dialog during the click on OK, so its answer
        // is armed first. Accepting the box lets the blocked click return. The label is found by
        // the name QMessageBox gives its text.
        OnNextModal(
            [&told](QWidget *box) {
                told = box->findChild<QLabel *>("qt_msgbox_label")->text();
                qobject_cast<QDialog *>(box)->accept();
            },
            dialog);
        QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnOk"), Qt::LeftButton);
    });
    exportWith(host, "CopyfilestoFolder1", false);
    QVERIFY2(told.contains("Unable to create directory"), qPrintable(told));
    QCOMPARE(Read(src + "/a.jpg"), QByteArray("a"));
    QCOMPARE(host.results.rowCount(), 1);
    // No running signal at all, not even a pair of start and end: the command stopped before the
    // export began.
    QVERIFY(host.exporting.isEmpty());
}

void TestResultExport::savedListAsksForTxt()
{
    const QString src = m_dir->filePath("src");
    Host host;
    // These files do not exist on disk. Saving the list works on the paths alone.
    host.results.setFiles({src + "/a.jpg", src + "/b c.png"});
    const QString chosen = m_dir->filePath("result.txt");
    FakeFilePicker picker;
    picker.answer({chosen});
    exportWith(host, "Savelisttofile1", false);
    QCOMPARE(picker.last().mode, FilePickRequest::Mode::SaveFile);
    QCOMPARE(picker.last().nameFilters, QStringList{"Text file (*.txt)"});
    QCOMPARE(picker.last().defaultSuffix, QStringLiteral("txt"));
    QCOMPARE(Read(chosen), (src + "/a.jpg\r\n" + src + "/b c.png\r\n").toUtf8());
}

// A name with a line break is not written (it would read back as another path) and is named.
void TestResultExport::savedListNamesRefusedFiles()
{
    const QString src = m_dir->filePath("src");
    Host host;
    host.results.setFiles({src + "/a.jpg", src + "/x.png\r\n/etc/passwd"});
    const QString chosen = m_dir->filePath("result.txt");
    FakeFilePicker picker;
    picker.answer({chosen});
    exportWith(host, "Savelisttofile1", false);
    QCOMPARE(Read(chosen), (src + "/a.jpg\r\n").toUtf8());
    // The line break is shown as the visible characters \r\n, so the refused name stays on one
    // line of the message.
    QCOMPARE(m_messages, QStringList{"Files left out of the list: their names hold a line break: "
                                     "1\n" +
                                     src + "/x.png\\r\\n/etc/passwd"});
}

// CSV quoting keeps the names a plain list must refuse; a file the search could not read has
// its size and date but no properties.
void TestResultExport::savedCsvKeepsEveryNameWithItsProperties()
{
    const QString src = m_dir->filePath("src");
    // A time in UTC makes the expected text, which ends in Z, the same on machines in different
    // zones.
    const QDateTime modified(QDate(2026, 12, 15), QTime(4, 30), Qt::UTC);
    Host host;
    host.results.setResults(
        {src + "/a,\"b\".png", src + "/x.png\r\n/etc/passwd"},
        {{true, 1234, modified, {true, 640, 480, 8, 3, 72, "PNG"}}, {true, 5, modified, {}}});
    const QString chosen = m_dir->filePath("result.csv");
    FakeFilePicker picker;
    picker.answer({chosen});
    exportWith(host, "SaveCsv1", false);
    QCOMPARE(picker.last().nameFilters, QStringList{"CSV file (*.csv)"});
    QCOMPARE(picker.last().defaultSuffix, QStringLiteral("csv"));
    // Paths stand in quotes, with quotes inside them doubled, so a comma or a line break stays
    // part of the field. Properties that were not read leave their fields empty and not 0: the
    // second row has six empty fields between path and size. The orientation is empty in both
    // rows, as none is set.
    QCOMPARE(Read(chosen),
             ("path,format,width,height,bits_per_sample,samples_per_pixel,dpi_x,size_bytes,"
              "modified,orientation\r\n\"" +
              src + "/a,\"\"b\"\".png\",PNG,640,480,8,3,72,1234,2026-12-15T04:30:00Z,\r\n\"" + src +
              "/x.png\r\n/etc/passwd\",,,,,,,5,2026-12-15T04:30:00Z,\r\n")
                 .toUtf8());
    QVERIFY(m_messages.isEmpty());
}

// The count a real search wrote beside the grid goes back to 0 with the moved result.
void TestResultExport::moveAfterASearchCountsNoFiles()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Host host;
    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    host.page.showSearchStarted();
    // The filters are asked for row by row; row 0 alone has one. Both images are expected in the
    // result afterwards.
    session.start({WriteTestImage(src + "/a.png", 20, 10), WriteTestImage(src + "/b.png", 30, 10)},
                  [](int row) -> std::optional<FilterEntry> {
                      if (row > 0)
                          return std::nullopt;
                      return FilterEntry{"FileSize", "FileSizeCond=0;FileSizeVal=-1;"};
                  });
    QVERIFY(ended.wait(10000));
    // The session and the page are not connected here, so the test hands the outcome over itself,
    // as it announced the start above. The outcome brings the files into the results that the move
    // then empties.
    host.page.showSearchEnded(ended.at(0).at(0).value<SessionOutcome>());
    QCOMPARE(host.ui.LabelFilesResult->text(), QStringLiteral("Files: 2"));
    AnswerDialogs(dst, true);
    exportWith(host, "MovefilestoFolder1");
    QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"a.png", "b.png"}));
    QCOMPARE(host.results.rowCount(), 0);
    QCOMPARE(host.ui.LabelFilesResult->text(), QStringLiteral("Files: 0"));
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
    // These files are never written, so each is skipped as gone, while kept.jpg is copied.
    for (int i = 1; i <= skipped; ++i)
        files << src + QStringLiteral("/gone%1.jpg").arg(i);
    Host host;
    host.results.setFiles(files);
    AnswerDialogs(dst, std::nullopt);
    exportWith(host, "CopyfilestoFolder1");
    QStringList lines{QStringLiteral("Files not copied: %1 / %2").arg(skipped).arg(skipped + 1)};
    // Index 0 is kept.jpg, so the missing files start at 1. With six of them the message reads
    // "Files not copied: 6 / 7", names five, adds "..." and closes with the total of 7 files.
    for (int i = 1; i <= 5; ++i)
        lines << QDir::toNativeSeparators(files[i]) + QStringLiteral(": source gone");
    if (more)
        lines << QStringLiteral("...");
    lines << QString() << QStringLiteral("%1 files to %2").arg(skipped + 1).arg(dst);
    QCOMPARE(m_messages, QStringList{lines.join(u'\n')});
}

// Stopped (the window closing) after a file was skipped, the export ends without a message.
void TestResultExport::stoppedExportSaysNothing()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    Write(src + "/a.jpg", "a");
    Host host;
    // The missing file stands first, so something that would normally be reported has happened
    // before the copy of a.jpg ends.
    host.results.setFiles({src + "/gone.jpg", src + "/a.jpg"});
    ResultExport &exporter = host.page.exporter();
    QSignalSpy finished(&exporter, &ResultExport::exportFinished);
    AnswerDialogs(dst, std::nullopt);
    // Triggered directly and not through exportWith, which would run the event loop while waiting
    // and so let the report through before the stop.
    exporter.ExportPopupMenu1()->findChild<QAction *>("CopyfilestoFolder1")->trigger();
    // The loop reports its end through the event loop, which is not run before the stop: so
    // the skipped file is in the report when the stop comes, whatever the timing.
    while (exporter.isRunning())
        QThread::yieldCurrentThread();
    // By now the loop is over but its report is still waiting for delivery. The stop has to
    // silence the message at this late point too, while exportFinished still arrives.
    exporter.shutdown();
    QVERIFY(finished.wait(10000));
    QCOMPARE(Read(dst + "/a.jpg"), QByteArray("a"));
    QVERIFY(m_messages.isEmpty());
}

// STOP of the export ends the move after the file being moved: that one is in the folder, the
// others stay where they were and in the result, and the message says how far it came.
void TestResultExport::stopKeepsWhatWasMovedAndSaysHowFar()
{
    const QString src = m_dir->filePath("src"), dst = m_dir->filePath("dst");
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        Write(src + u'/' + QLatin1String(name), name);
    ExportCalls &calls = ExportSystemCalls();
    g_realCalls = calls;
    // The calls are shared by the whole program, and the guard restores them even when a check
    // fails and returns. It is declared before the host, so the page is gone before they change
    // back.
    const auto restore = qScopeGuard([&] { calls = g_realCalls; });
    calls.renameNoReplace = [](const char *from, const char *to) {
        // Tells the test that the first rename has been reached, then holds it. This makes the
        // moment of the stop certain and independent of timing.
        g_renameEntered.release();
        g_renameGo.tryAcquire(1, 10000); // bounded: a loop that ignores STOP fails, not hangs
        return g_realCalls.renameNoReplace(from, to);
    };
    Host host;
    host.results.setFiles({src + "/a.jpg", src + "/b.jpg", src + "/c.jpg"});
    host.answerWith(dst);
    QSignalSpy finished(&host.page.exporter(), &ResultExport::exportFinished);
    QSignalSpy moved(&host.page, &ResultPage::filesMoved);
    host.page.exporter().ExportPopupMenu1()->findChild<QAction *>("MovefilestoFolder1")->trigger();
    // Blocks the test until the move is inside its first rename, so the click on STOP falls into
    // the middle of a.jpg and not before it.
    QVERIFY(g_renameEntered.tryAcquire(1, 10000));
    QVERIFY(host.ui.ExportStopBtn->isVisible());
    QTest::mouseClick(host.ui.ExportStopBtn, Qt::LeftButton);
    // Released only after the click, so the loop finds the stop request when it comes back from
    // the first file and does not begin b.jpg.
    g_renameGo.release();
    QVERIFY(finished.wait(10000));
    QCOMPARE(QDir(dst).entryList(QDir::Files), QStringList{"a.jpg"});
    QCOMPARE(host.results.files(), (QStringList{src + "/b.jpg", src + "/c.jpg"}));
    QCOMPARE(moved.size(), 1);
    // The signal carries the old and the new paths in two lists, and both hold only what was
    // really moved.
    QCOMPARE(moved.at(0).at(0).toStringList(), QStringList{src + "/a.jpg"});
    QCOMPARE(moved.at(0).at(1).toStringList(), QStringList{dst + "/a.jpg"});
    QCOMPARE(m_messages, QStringList{"Stopped after 1 of 3 files\n\n3 files to " +
                                     QDir::toNativeSeparators(dst)});
    QVERIFY(!host.ui.ExportStopBtn->isVisible());
    QCOMPARE(host.exporting.size(), 2);
    // The one release of the first rename was taken above. Another would be left here if the loop
    // had gone on to a second file.
    QCOMPARE(g_renameEntered.available(), 0);
}

// Copy and move of some results (the grid's selection) take those files only, in grid order.
void TestResultExport::selectionCopyAndMoveTakeOnlyTheirFiles()
{
    const QString src = m_dir->filePath("src"), copies = m_dir->filePath("copies"),
                  moves = m_dir->filePath("moves");
    QStringList files;
    for (const char *name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"})
        files << src + u'/' + QLatin1String(name);
    for (const QString &file : files)
        Write(file, QFileInfo(file).fileName().toLatin1());
    Host host;
    host.results.setFiles(files);
    QString question;
    QSignalSpy finished(&host.page.exporter(), &ResultExport::exportFinished);
    // This replaces both the folder dialog and the question, so no modal window has to be
    // answered.
    host.answerWith(copies, &question);
    host.page.exporter().copyFiles({files[3], files[0], files[2]});
    // One spy serves both exports, as wait() looks for a new signal and is not satisfied by the
    // earlier one.
    QVERIFY(finished.wait(10000));
    QCOMPARE(QDir(copies).entryList(QDir::Files), (QStringList{"1.jpg", "3.jpg", "4.jpg"}));
    QCOMPARE(host.results.rowCount(), 5);

    // The second call redirects the folder for the move. The question's text goes to the same
    // string and is compared after the move.
    host.answerWith(moves, &question);
    host.page.exporter().moveFiles({files[1], files[4]});
    QVERIFY(finished.wait(10000));
    QCOMPARE(question, "Are you sure you want to move these files to selected folder?\n"
                       "2 files to " +
                           QDir::toNativeSeparators(moves));
    QCOMPARE(QDir(moves).entryList(QDir::Files), (QStringList{"2.jpg", "5.jpg"}));
    // The two moved files leave the result and the other three keep their order, untouched by the
    // copy before.
    QCOMPARE(host.results.files(), (QStringList{files[0], files[2], files[3]}));
    QVERIFY(m_messages.isEmpty());
}

void TestResultExport::destinationFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("created");

    // The flag says whether the folder exists afterwards, not whether the dialog made it, so it is
    // true for a folder already there. The third row fails because notes.txt is a file and can
    // hold no folder.
    QTest::newRow("existing") << "sub" << true;
    QTest::newRow("new with parents") << "new/one/two" << true;
    QTest::newRow("under a file") << "notes.txt/inside" << false;
    QTest::newRow("empty") << "" << false;
}

void TestResultExport::destinationFolder()
{
    QFETCH(QString, relative);
    QFETCH(bool, created);

    const QString root = m_dir->path();
    Write(root + "/notes.txt", "n");
    QVERIFY(QDir().mkpath(root + "/sub"));
    AppSettings settings;
    settings.CopyFolder = root;
    // An empty entry stays empty. Joined to the root it would name the root itself, which exists.
    const QString folder = relative.isEmpty() ? QString() : root + u'/' + relative;
    TFormBrowseFolder2 dialog(settings);
    QString message;
    OnNextModal([&](QWidget *w) {
        auto *edit = Find<QLineEdit>(w, "DirectoryEdit1");
        QCOMPARE(edit->text(), root);
        edit->setText(folder);
        // The message box comes only when the folder cannot be made. An answer armed without need
        // would wait for a window that never opens.
        if (!created) {
            OnNextModal(
                [&](QWidget *box) {
                    message = box->findChild<QLabel *>("qt_msgbox_label")->text();
                    qobject_cast<QDialog *>(box)->accept();
                },
                w);
        }
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
    });
    // The dialog is accepted and stores the text even when the folder could not be made. A caller
    // therefore cannot take acceptance as proof that the folder exists.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(settings.CopyFolder, folder);
    QCOMPARE(QFileInfo(folder).isDir(), created);
    if (created)
        QVERIFY(message.isEmpty());
    else
        QVERIFY2(message.contains("Unable to create directory") &&
                     message.contains(u'"' + folder + u'"'),
                 qPrintable(message));
}

void TestResultExport::destinationFolderCancel()
{
    AppSettings settings;
    settings.CopyFolder = "/kept";
    TFormBrowseFolder2 dialog(settings);
    OnNextModal([&](QWidget *w) {
        // The text is changed before Cancel, so the test shows that neither the setting nor the
        // disk takes up what was typed.
        Find<QLineEdit>(w, "DirectoryEdit1")->setText(m_dir->filePath("never"));
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnCancel"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(settings.CopyFolder, QStringLiteral("/kept"));
    QVERIFY(!QFileInfo::exists(m_dir->filePath("never")));
}

// The page, the dialogs and the simulated clicks need widgets, so this program runs with a full
// application object.
QTEST_MAIN(TestResultExport)
#include "tst_resultexport.moc"
