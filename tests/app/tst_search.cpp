// Searches in the real window: START and STOP with their states and messages, rows changed
// during a run, an error in a pass, closing during a run, and the display style stored
// between runs of the program.
#include "filelistmodel.h"
#include "filterlistmodel.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "resultactions.h"
#include "resultdelegate.h"
#include "resultexport.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "searchcontrol.h"
#include "searchsession.h"
#include "settings.h"
#include "settingslocations.h"
#include "testimage.h"
#include "tformmymessagedlg.h"
#include "tquarrow_form1.h"

#include <QListView>
#include <QMenu>
#include <QtTest>

using namespace quarrow;

namespace {

// One recorded message, so that tests can tell a notice from an error as well as compare the text.
struct Message
{
    MessageKind kind;
    QString text;
};

// Of images 100, 200 and 300 pixels wide it keeps the last two.
const FilterEntry WiderThan150{"Width", "Width1Cond=0;WidthCond=150;"};
// Passes any file that exists, since no size is as low as -1; a file that is gone does not pass.
const FilterEntry AnySize{"FileSize", "FileSizeCond=0;FileSizeVal=-1;"};
// Lets no image through, so a pass with this row always empties the result.
const FilterEntry NoneWiderThan0{"Width", "Width1Cond=1;WidthCond=0;"};

} // namespace

// Each test builds its own window and fills the two list models directly, then starts a search and
// waits for searchEnded, since the search goes on after the click on START has returned.
class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyListsShowTheirMessage_data();
    void emptyListsShowTheirMessage();
    void runShowsStatesAndSurvivors();
    void deletedAndRepeatedFiles();
    void fileListFollowsAMoveAndTheTrash();
    void stopInTheSecondOfThreePasses();
    void rowsAddedDuringARunCount();
    void errorInAPassReturnsToIdle();
    void closeDuringARunWaitsAndSaves();
    void storedStyleAtStartUp_data();
    void storedStyleAtStartUp();

private:
    QString image(const QString &name, int width, int height);
    void runSearch(TQuarrow_Form1 &window, const QStringList &files, const FilterList &rows);

    // Holds the test images. It is replaced by init(), which deletes the folder of the test
    // before.
    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Message> m_messages;
    MessageHandler m_oldHandler;
};

void TestSearch::init()
{
    // Keeps a style or placement saved by one test out of the next window.
    QFile::remove(UserSettingsFilePath());
    m_dir = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    // Without this handler a notice or error would open a box and the test would wait for an
    // answer.
    m_oldHandler = SetMessageHandler([this](QWidget *, MessageKind kind, const QString &text) {
        m_messages.append({kind, text});
    });
}

void TestSearch::cleanup()
{
    SetMessageHandler(m_oldHandler);
}

QString TestSearch::image(const QString &name, int width, int height)
{
    return WriteTestImage(m_dir->filePath(name), width, height);
}

// Replaces both lists, clicks START and returns when the search has ended. The check inside leaves
// only this helper, so the calling test still goes on after a timeout.
void TestSearch::runSearch(TQuarrow_Form1 &window, const QStringList &files, const FilterList &rows)
{
    window.fileListModel().setFiles(files);
    window.filterListModel().setRows(rows);
    // Created before the click, so that it is connected in time for the signal.
    QSignalSpy ended(&window.searchControl(), &SearchControl::searchEnded);
    QTest::mouseClick(NamedControls(window).StartBtn, Qt::LeftButton);
    // wait() counts only signals that arrive while it waits, so the end has to come through the
    // event loop and not during the click.
    QVERIFY(ended.wait(10000));
}

void TestSearch::emptyListsShowTheirMessage_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::addColumn<QString>("message");
    // Object name of the page that START must switch to, where the missing entries can be added.
    QTest::addColumn<QString>("page");
    QTest::newRow("no files") << false << "List of Files is empty! Add files in the FILES tab."
                              << "TabList";
    QTest::newRow("no filters") << true
                                << "List of Filters is empty! Add filters in the FILTERS tab."
                                << "TabFilters";
}

void TestSearch::emptyListsShowTheirMessage()
{
    QFETCH(bool, withFiles);
    QFETCH(QString, message);
    QFETCH(QString, page);
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    if (withFiles)
        window.fileListModel().setFiles({image("a.png", 10, 10)});
    // Starts on a page other than the expected one, so a window that does not switch pages fails.
    ui.PageControl1->setCurrentWidget(withFiles ? ui.TabResult : ui.TabFilters);
    QTest::mouseClick(ui.StartBtn, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].kind, MessageKind::Notice);
    QCOMPARE(m_messages[0].text, message);
    QCOMPARE(ui.PageControl1->currentWidget()->objectName(), page);
    // The refusal comes before anything starts, so the buttons must still be in their idle state.
    QVERIFY(ui.StartBtn->isEnabled());
    QVERIFY(!ui.StopBtn->isVisible());
    QVERIFY(!window.searchControl().isRunning());
}

void TestSearch::runShowsStatesAndSurvivors()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    // Widths of 100, 200 and 300 lie on both sides of the limit of 150: the first file is dropped
    // and the others stay.
    const QStringList files = {image("narrow.png", 100, 50), image("wide.png", 200, 100),
                               image("wider.png", 300, 150)};
    // Before any search: nothing to export, and a line that says what to do.
    QVERIFY(!ui.ExportButton1->isEnabled());
    QCOMPARE(ui.ListFunnel->model()->index(0, 0).data().toString(),
             "No search yet: press START (Ctrl+Return).");
    QVERIFY(ui.StartBtn->toolTip().contains("Ctrl+Return"));
    QVERIFY(ui.StartBtnResult->toolTip().contains("Ctrl+Return"));
    window.fileListModel().setFiles(files);
    window.filterListModel().setRows({WiderThan150});
    // A leftover result is planted, so that the checks after START can show it was cleared at
    // once.
    window.resultListModel().setFiles({"/old/result.png"});

    QSignalSpy ended(&window.searchControl(), &SearchControl::searchEnded);
    QTest::mouseClick(ui.StartBtn, Qt::LeftButton);
    // Running: result page shown, START off, STOP on, bar at 0, the old result gone.
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabResult);
    QVERIFY(!ui.StartBtn->isEnabled());
    QVERIFY(ui.StopBtn->isVisible() && ui.StopBtn->isEnabled());
    QVERIFY(ui.ProgressBar1->isVisible());
    QCOMPARE(ui.ProgressBar1->value(), 0);
    QCOMPARE(ui.LabelFilesResult->text(), "Files: 0");
    QVERIFY(window.resultListModel().files().isEmpty());

    QVERIFY(ended.wait(10000));
    // The survivors keep the order of the file list.
    QCOMPARE(window.resultListModel().files(), QStringList(files.mid(1)));
    QCOMPARE(ui.LabelFilesResult->text(), "Files: 2");
    QVERIFY(ui.ExportButton1->isEnabled());
    QVERIFY(ui.StartBtn->isEnabled());
    QVERIFY(!ui.StopBtn->isVisible() && !ui.StopBtn->isEnabled());
    QVERIFY(!window.searchControl().isRunning());
    QVERIFY(m_messages.isEmpty());
    // The facts the search read travel with the result, for the cells and the hint.
    const ResultFacts facts = window.resultListModel().factsAt(0);
    // "known" and "valid" are checked first, because the width and size below mean nothing without
    // them.
    QVERIFY(facts.known && facts.properties.valid);
    QCOMPARE(facts.properties.width, 200);
    QCOMPARE(facts.size, QFileInfo(files[1]).size());
    QVERIFY(window.resultListModel()
                .index(0)
                .data(Qt::ToolTipRole)
                .toString()
                .contains("Dimensions: 200 x 100"));
}

void TestSearch::deletedAndRepeatedFiles()
{
    TQuarrow_Form1 window;
    const QString kept = image("kept.png", 200, 100);
    const QString gone = image("gone.png", 200, 100);
    // The path was real and is gone before the search begins, like a file deleted after it was
    // added.
    QVERIFY(QFile::remove(gone));
    // The file list holds a file once, so the result does too.
    runSearch(window, {kept, gone, kept}, {AnySize});
    // The missing file stays in the file list; only the result leaves it out.
    QCOMPARE(window.fileListModel().files(), QStringList({kept, gone}));
    QCOMPARE(window.resultListModel().files(), QStringList({kept}));
    QCOMPARE(NamedControls(window).LabelFilesResult->text(), "Files: 1");
}

// After a move of the result the file list names the files where they are now, so the next
// search finds them there; a file put in the trash leaves it.
void TestSearch::fileListFollowsAMoveAndTheTrash()
{
    TQuarrow_Form1 window;
    const QString a = image("a.png", 200, 100), b = image("b.png", 20, 10);
    // The move and the trash below both work on files in the result, so a search has to fill it
    // first.
    runSearch(window, {a, b}, {AnySize});
    const QString dst = m_dir->filePath("dst"), data = m_dir->filePath("data");
    QVERIFY(QDir().mkpath(dst) && QDir().mkpath(data));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    // The home trash lies below this folder, so the trashed image goes to the temporary directory
    // and not to the user's own trash.
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    ResultExport &exporter = window.resultPage().exporter();
    // Stands in for the folder dialog: it sets the target as a choice would and returns true for
    // accepted.
    exporter.setFolderChooser([&](const QString &) {
        window.settings().CopyFolder = dst;
        return true;
    });
    // Answers every question with yes, so that neither the move nor the trash waits for the user.
    const QuestionHandler old = SetQuestionHandler(
        [](QWidget *, const QString &, const QString &, MyMessageResult) { return mrYes; });
    // Runs on each way out of the test, including a failed check, so the handler and the variable
    // cannot leak into other tests.
    const auto restore = qScopeGuard([&] {
        SetQuestionHandler(old);
        qputenv("XDG_DATA_HOME", oldData);
    });
    QSignalSpy finished(&exporter, &ResultExport::exportFinished);
    exporter.moveFiles({a});
    QVERIFY(finished.wait(10000));
    // The moved file takes the place of its old path, so the order of the list does not change.
    QCOMPARE(window.fileListModel().files(), (QStringList{dst + "/a.png", b}));
    runSearch(window, window.fileListModel().files(), {AnySize});
    QCOMPARE(window.resultListModel().files(), (QStringList{dst + "/a.png", b}));

    QListView *grid = NamedControls(window).ImageEnMView1;
    // Row 1 is b, which was not moved; the trash action works on the selection.
    grid->selectionModel()->select(window.resultListModel().index(1), QItemSelectionModel::Select);
    window.resultPage().actions().MoveToTrash1Click();
    QCOMPARE(window.fileListModel().files(), QStringList{dst + "/a.png"});
}

void TestSearch::stopInTheSecondOfThreePasses()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    const QString file = image("a.png", 200, 100);
    window.fileListModel().setFiles(QStringList(500, file));
    // Three rows would give passes 0, 1 and 2, so a stop in pass 1 leaves one that must not start.
    window.filterListModel().setRows({AnySize, WiderThan150, AnySize});
    QList<int> passes;
    // Connected before START, or the first pass could be missed.
    connect(window.searchControl().session(), &SearchSession::passStarted, this, [&](int row) {
        passes << row;
        if (row == 1)
            QTest::mouseClick(ui.StopBtn, Qt::LeftButton);
    });
    QSignalSpy ended(&window.searchControl(), &SearchControl::searchEnded);
    QTest::mouseClick(ui.StartBtn, Qt::LeftButton);
    // Stopping: START back at once, STOP hidden, while the pass winds down.
    QTRY_COMPARE(passes.size(), 2);
    QVERIFY(ui.StartBtn->isEnabled());
    QVERIFY(!ui.StopBtn->isVisible() && !ui.StopBtn->isEnabled());
    // Counts the signals instead of calling wait(), because the end may already have come during
    // the checks above.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QCOMPARE(passes, QList<int>({0, 1}));
    // A stopped search gives no partial result, although the file passed the first row.
    QVERIFY(window.resultListModel().files().isEmpty());
    QCOMPARE(ui.LabelFilesResult->text(), "Files: 0");
    QVERIFY(!ui.ProgressBar1->isVisible());
    QVERIFY(m_messages.isEmpty());
    // The funnel says how far the search got, in one line that cannot be chosen.
    QAbstractItemModel *funnel = ui.ListFunnel->model();
    QCOMPARE(funnel->rowCount(), 1);
    // The total is taken from the model, which holds each file once whatever number of copies it
    // is given, so the text here reads "Stopped after 0 of 1 files."
    QCOMPARE(funnel->index(0, 0).data().toString(),
             QString("Stopped after 0 of %1 files.").arg(window.fileListModel().rowCount()));
    QVERIFY(!(funnel->flags(funnel->index(0, 0)) & Qt::ItemIsSelectable));

    // START again, from the result page, runs as usual.
    QVERIFY(ui.StartBtnResult->isVisible() && ui.StartBtnResult->isEnabled());
    window.fileListModel().setFiles({file});
    window.filterListModel().setRows({AnySize});
    QTest::mouseClick(ui.StartBtnResult, Qt::LeftButton);
    QVERIFY(!ui.StartBtnResult->isVisible());
    QVERIFY(ui.StopBtn->isVisible());
    // The same spy has seen both searches, so the second end brings its count to 2.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 10000);
    QCOMPARE(window.resultListModel().files(), QStringList({file}));
    QCOMPARE(funnel->index(0, 0).data().toString(), "Files in the result: 1");
}

void TestSearch::rowsAddedDuringARunCount()
{
    TQuarrow_Form1 window;
    const QString file = image("a.png", 200, 100);
    window.fileListModel().setFiles({file, file});
    window.filterListModel().setRows({AnySize});
    QList<int> passes;
    // The row is appended while pass 0 is starting, so the number of passes cannot be fixed when
    // the search begins.
    connect(window.searchControl().session(), &SearchSession::passStarted, this, [&](int row) {
        passes << row;
        if (row == 0)
            window.filterListModel().append({NoneWiderThan0});
    });
    QSignalSpy ended(&window.searchControl(), &SearchControl::searchEnded);
    // Calls the slot directly; this window is not shown and its button is not needed.
    window.searchControl().StartBtnClick();
    QVERIFY(ended.wait(10000));
    QCOMPARE(passes, QList<int>({0, 1}));
    // The image passes AnySize, so an empty result proves that the added row really filtered.
    QVERIFY(window.resultListModel().files().isEmpty());
}

void TestSearch::errorInAPassReturnsToIdle()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    const QString file = image("a.png", 200, 100);
    // The value has two letters O in place of zeros. It stands in the second row, so the first
    // pass ends normally and the error comes in the middle of a search.
    runSearch(window, {file, file}, {AnySize, {"Width", "Width1Cond=0;WidthCond=8OO;"}});
    QCOMPARE(m_messages.size(), 1);
    // A bad value is an error, while an empty list is only a notice. In both cases there is one
    // message.
    QCOMPARE(m_messages[0].kind, MessageKind::Error);
    QCOMPARE(m_messages[0].text, "'8OO' is not a valid integer value");
    QVERIFY(ui.StartBtn->isEnabled());
    QVERIFY(!ui.StopBtn->isVisible());
    QVERIFY(!ui.ProgressBar1->isVisible());
    // The file that survived the first pass must not be left as a result.
    QVERIFY(window.resultListModel().files().isEmpty());
    QCOMPARE(ui.LabelFilesResult->text(), "Files: 0");
}

void TestSearch::closeDuringARunWaitsAndSaves()
{
    const QString file = image("a.png", 200, 100);
    {
        TQuarrow_Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.fileListModel().setFiles(QStringList(3000, file));
        window.filterListModel().setRows({WiderThan150, AnySize, WiderThan150});
        // Changed in memory only, so that the file can show whether closing during a run still
        // saves.
        window.settings().DisplayStyle = 3;
        QSignalSpy passes(window.searchControl().session(), &SearchSession::passStarted);
        window.searchControl().StartBtnClick();
        // Makes sure that a pass has begun before the window is asked to close.
        QVERIFY(passes.wait(10000));
        QVERIFY(window.close());
        // The session must be gone when close() returns, so nothing of the search is left to work
        // on a window being destroyed.
        QVERIFY(!window.searchControl().session());
    }
    AppSettings stored;
    LoadSettings(stored);
    QCOMPARE(stored.DisplayStyle, 3);
}

void TestSearch::storedStyleAtStartUp_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("marked"); // empty: no style applied, no item marked
    QTest::newRow("Flat") << 0 << "Flat1";
    // 1 lies between valid numbers but has no style of its own, so it is treated like the unknown
    // 9.
    QTest::newRow("1 applies none") << 1 << "";
    QTest::newRow("FlatAndWide") << 2 << "FlatAndWide1";
    QTest::newRow("Columns") << 3 << "Columns1";
    QTest::newRow("Filenames") << 4 << "Filenames1";
    QTest::newRow("unknown value") << 9 << "";
}

void TestSearch::storedStyleAtStartUp()
{
    QFETCH(int, stored);
    QFETCH(QString, marked);
    AppSettings settings;
    settings.DisplayStyle = stored;
    QVERIFY(SaveSettings(settings));

    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ResultGrid &grid = window.resultPage().grid();
    // -1 is the number of a delegate to which no style has been applied.
    QCOMPARE(grid.delegate().style().number, marked.isEmpty() ? -1 : stored);
    // Two cases have no text at the top of a cell: no style at all, and style 4, which is valid
    // all the same.
    QCOMPARE(grid.delegate().style().top == CellText::None, marked.isEmpty() || stored == 4);

    QTest::mouseClick(NamedControls(window).ViewButton1, Qt::LeftButton);
    QTRY_VERIFY(grid.menu()->isVisible());
    // The menu opens at the button's left edge, 2 pixels under it: for a button 30 high that is 32
    // below its top.
    const QPoint below = NamedControls(window).ViewButton1->mapToGlobal(
        QPoint(0, NamedControls(window).ViewButton1->height() + 2));
    QCOMPARE(grid.menu()->pos(), below);
    QStringList checked;
    for (QAction *action : grid.styleActions()) {
        if (action->isChecked())
            checked << action->objectName();
    }
    // The whole list is compared, so a second marked item fails as well as a missing one.
    QCOMPARE(checked, marked.isEmpty() ? QStringList() : QStringList({marked}));
    grid.menu()->close();
    // Neither start-up nor opening the menu may correct the stored value: 1 and 9 stay as they
    // are.
    QCOMPARE(window.settings().DisplayStyle, stored);
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
