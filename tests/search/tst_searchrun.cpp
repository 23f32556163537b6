/*
 * Exercises a file search in which filter rows are applied pass by pass to a list of paths, with
 * indices into that list as the result. Some tests drive a SearchRun directly, where runPass()
 * reports a failure or nothing and the test can change the disk between calls. Others go through
 * SearchRunner, which works off the test's thread and reports through signals, so they need a
 * running event loop and rows that outlive the run. Expected values are worked out from small
 * files made in a temporary directory, and injected property readers show which files were opened
 * and when.
 */
#include "fifowatchdog.h"
#include "searchrunner.h"
#include "testbytes.h"
#include "testimage.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace quarrow;

class TestSearchRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void survivorsKeepListOrder_data();
    void survivorsKeepListOrder();
    void eachPassSeesTheDiskAsItIsNow();
    void unconvertibleRowFailsOnlyWhenItMeetsAFile_data();
    void unconvertibleRowFailsOnlyWhenItMeetsAFile();
    void failureNamesTheRowAndTheFile();
    void rowsAreTakenBetweenPasses();
    void chainedRowsAreTakenAgain_data();
    void chainedRowsAreTakenAgain();
    void cancelEmptiesTheResult_data();
    void cancelEmptiesTheResult();
    void progressClimbsAndNeverReaches100();
    void destroyingTheRunnerStopsTheRun();
    void stopHeldAtAFileReadsNoFurther_data();
    void stopHeldAtAFileReadsNoFurther();
    void factsFollowTheListOrder();
    void specialFilesNeitherBlockNorPass();
    void firstReadIsJudgedByTheOpenFile();
    void funnelCountsEachPassAndKeepsWhatItDropped();
    void droppedFilesAreReadOnlyWhenAsked();

private:
    QString writeImage(const QString &name, int width, int height);
    QString writeBytes(const QString &name, qsizetype size);
    std::vector<NativePath> paths(const QStringList &files) const;
    SearchOutcome runAll(const QStringList &files, const FilterList &rows);

    // Holds the files of the current test; replacing it deletes the previous directory with its
    // contents.
    std::unique_ptr<QTemporaryDir> dir_;
};

Q_DECLARE_METATYPE(quarrow::FilterList)

namespace {

// Splits each text at its first bar into keyword and parameters, so "Width|Width1Cond=0;" gives
// "Width" and "Width1Cond=0;", and "Depth|" gives empty parameters. A text with no bar would land
// whole in both halves, since indexOf() then returns -1.
FilterList rowsFrom(const QStringList &texts)
{
    FilterList rows;
    for (const QString &text : texts) {
        const qsizetype bar = text.indexOf(u'|');
        rows.append({text.left(bar), text.mid(bar + 1)});
    }
    return rows;
}

// Captures the pointer, not a copy, so edits made to the list during a run are seen the next time
// a row is asked for. The list must therefore outlive the run. Asking past the last row gives
// nullopt, which is how the run learns that there are no more rows.
SearchRunner::RowSource rowsOf(const FilterList *rows)
{
    return [rows](int row) -> std::optional<FilterEntry> {
        if (row < rows->size())
            return rows->at(row);
        return std::nullopt;
    };
}

/** UnreadableReason() as text, empty when the properties were read. */
QString reasonOf(const FileFacts &facts)
{
    const std::optional<const char *> reason = UnreadableReason(facts);
    return reason ? QString::fromLatin1(*reason) : QString();
}

// The spy is attached after start(), so the outcome has to arrive through the event loop that
// wait() runs; a signal emitted earlier would be missed. After 60 seconds without one, a Failed
// outcome is made up, so callers get a value to compare instead of reading from an empty spy.
SearchOutcome waitForOutcome(SearchRunner &runner)
{
    QSignalSpy spy(&runner, &SearchRunner::finished);
    if (!spy.wait(60000)) {
        SearchOutcome none;
        none.status = SearchOutcome::Status::Failed;
        none.message = "no outcome";
        return none;
    }
    // The first emission's first argument; the spy stores arguments as QVariant, hence the
    // conversion.
    return spy.first().first().value<SearchOutcome>();
}

/**
 * A property reader that records the files it is asked for and holds the worker at one of
 * them until the run is cancelled, for at most a few seconds, so a test can stop a run at a
 * known file and see which files were read afterwards.
 */
class HeldReader
{
public:
    explicit HeldReader(NativePath holdAt) : holdAt_(std::move(holdAt)) {}

    // The returned function keeps a pointer to this object, so the HeldReader must live longer
    // than the runner that uses it. Declaring it before the runner ensures that.
    PropertyReader reader()
    {
        return [this](const std::filesystem::path &path) {
            {
                // The lock covers only the append and is released before hold(), so read() on the
                // test's thread does not wait for the hold to end. The path is recorded first,
                // which is why the held file itself counts as read.
                QMutexLocker lock(&mutex_);
                read_.push_back(path.native());
            }
            if (path.native() == holdAt_)
                hold();
            // The same valid 100x100 answer for every path, so rows asking for a width or height
            // over 1 drop nothing and each pass meets the full list.
            return ImageFile{0, {}, {true, 100, 100, 8, 3, 72}};
        };
    }

    /** The run whose cancel ends the hold; set before the held file is reached. */
    void watch(const SearchRun *run) { run_.store(run); }
    // qWaitFor() keeps processing events while it polls, so the runner's signals are still
    // delivered and the run can get as far as the held file.
    bool waitUntilHeld()
    {
        return QTest::qWaitFor([this] { return held_.load(); }, 10000);
    }
    bool cancelSeen() const { return cancelSeen_.load(); }
    std::vector<NativePath> read() const
    {
        QMutexLocker lock(&mutex_);
        return read_;
    }

private:
    // Runs on the worker. held_ is set before the loop because the test waits for it before
    // calling watch(); until then run_ is null and the loop just sleeps. cancelSeen_ is set only
    // when a cancel ends the hold, so running into the five-second limit leaves it false and the
    // test can tell the two apart.
    void hold()
    {
        held_ = true;
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            const SearchRun *run = run_.load();
            if (run && run->isCancelled()) {
                cancelSeen_ = true;
                return;
            }
            QThread::msleep(1);
        }
    }

    const NativePath holdAt_;
    // Mutable so that the const read() can lock it.
    mutable QMutex mutex_;
    std::vector<NativePath> read_;
    // Atomic because the test's thread stores the pointer while the worker is polling it. The run
    // must stay alive until the hold ends.
    std::atomic<const SearchRun *> run_ = nullptr;
    std::atomic<bool> held_ = false;
    std::atomic<bool> cancelSeen_ = false;
};

} // namespace

// Qt Test calls this before each test function and each data row, so files left by one case cannot
// be met by the next.
void TestSearchRun::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestSearchRun::writeImage(const QString &name, int width, int height)
{
    return WriteTestImage(dir_->filePath(name), width, height);
}

// Fills the file with the letter x, so it is no readable image whatever its name says. A failed
// write ends the program through qFatal(), because QVERIFY returns without a value and cannot be
// used in a function that returns a string.
QString TestSearchRun::writeBytes(const QString &name, qsizetype size)
{
    const QString path = dir_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Encodes names as the file system expects them. Expected paths are built through the same
// function, so they compare equal to what the run reports.
std::vector<NativePath> TestSearchRun::paths(const QStringList &files) const
{
    std::vector<NativePath> native;
    for (const QString &f : files)
        native.push_back(QFile::encodeName(f).toStdString());
    return native;
}

// Waits for the outcome before returning, which keeps both the local runner and the caller's rows
// alive for as long as the run needs them.
SearchOutcome TestSearchRun::runAll(const QStringList &files, const FilterList &rows)
{
    SearchRunner runner;
    runner.start(paths(files), rowsOf(&rows));
    return waitForOutcome(runner);
}

void TestSearchRun::survivorsKeepListOrder_data()
{
    QTest::addColumn<QStringList>("rows");
    // Positions in the input list, not paths: the same file listed twice appears as both 0 and 2,
    // and each entry is judged on its own.
    QTest::addColumn<QList<qsizetype>>("survivors");

    // The list: 0 wide 100x50, 1 square 30x30, 2 wide again, 3 tall 10x200, 4 missing,
    // 5 a 3000-byte text file, 6 a folder.
    QTest::newRow("unknown keyword keeps the existing files")
        << QStringList{"Depth|"} << QList<qsizetype>{0, 1, 2, 3, 5};
    // Widths 100, 30 and 100 are over 20 and stay; the tall image with 10 goes, as do the entries
    // that have no width to read.
    QTest::newRow("width") << QStringList{"Width|Width1Cond=0;WidthCond=20;"}
                           << QList<qsizetype>{0, 1, 2};
    // The width row leaves 0, 1 and 2, then orientation 1 removes the two 100x50 entries. The
    // 30x30 square stays, so equal sides count as portrait here.
    QTest::newRow("width then portrait")
        << QStringList{"Width|Width1Cond=0;WidthCond=20;", "LandscapePortrait|Orientation=1;"}
        << QList<qsizetype>{1};
    QTest::newRow("portrait") << QStringList{"LandscapePortrait|Orientation=1;"}
                              << QList<qsizetype>{1, 3};
    // The 3000-byte text file passes although it has no image properties, since size needs none.
    // The small images fail against 2, so the value counts in units larger than a byte.
    QTest::newRow("size judges the unreadable file")
        << QStringList{"FileSize|FileSizeCond=0;FileSizeVal=2;"} << QList<qsizetype>{5};
    // No width is over 5000, so the second row meets no file. Its unconvertible "x" is never tried
    // and the run still ends as Finished.
    QTest::newRow("nothing left, later passes do nothing")
        << QStringList{"Width|Width1Cond=0;WidthCond=5000;", "Width|Width1Cond=x;"}
        << QList<qsizetype>{};
}

void TestSearchRun::survivorsKeepListOrder()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<qsizetype>, survivors);
    const QString wide = writeImage("wide.png", 100, 50);
    const QStringList files{wide,
                            writeImage("square.png", 30, 30),
                            wide,
                            writeImage("tall.png", 10, 200),
                            dir_->filePath("missing.png"),
                            writeBytes("notes.txt", 3000),
                            dir_->filePath("folder.png")};
    // A folder with an image's name: it exists on disk, yet even the row that keeps existing files
    // must drop it.
    QVERIFY(QDir(dir_->path()).mkdir("folder.png"));

    const SearchOutcome outcome = runAll(files, rowsFrom(rows));
    QCOMPARE(outcome.status, SearchOutcome::Status::Finished);
    QCOMPARE(QList<qsizetype>(outcome.survivors.begin(), outcome.survivors.end()), survivors);
}

void TestSearchRun::eachPassSeesTheDiskAsItIsNow()
{
    const QString a = writeImage("a.png", 100, 50);
    const QString b = writeImage("b.png", 100, 50);
    const QString c = writeImage("c.png", 100, 50);
    SearchRun run(paths({a, b, c}));
    const FilterEntry wider{"Width", "Width1Cond=0;WidthCond=50;"};
    // runPass() returns a failure or nothing, so the negation asserts that the pass went through.
    QVERIFY(!run.runPass(wider));
    QCOMPARE(run.survivors(), (std::vector<qsizetype>{0, 1, 2}));

    // Deleted between passes: dropped even by a row that passes everything.
    QVERIFY(QFile::remove(b));
    QVERIFY(!run.runPass({"Unknown", ""}));
    QCOMPARE(run.survivors(), (std::vector<qsizetype>{0, 2}));

    // Rewritten between passes with a header of the same size that declares another width,
    // and a new modification time: the new content is judged, not what an earlier pass read.
    QFile rewritten(c);
    // Taken before the file is opened for writing, so that the new time can be set relative to the
    // one the earlier pass saw.
    const QDateTime modified = QFileInfo(c).lastModified();
    QVERIFY(rewritten.open(QIODevice::ReadWrite));
    const QByteArray before = rewritten.readAll();
    // A header declaring width 10 replaces the start of the file and the old bytes follow it,
    // keeping the length unchanged. Size alone cannot reveal the change; only the modification
    // time can.
    QByteArray after = testbytes::png(10, 50, 8, 2);
    after += before.mid(after.size());
    QCOMPARE(after.size(), before.size());
    QVERIFY(rewritten.seek(0));
    QCOMPARE(rewritten.write(after), after.size());
    // An explicit step of two seconds makes the time differ however quickly the test runs. The
    // file has to be open for setFileTime() to work.
    QVERIFY(rewritten.setFileTime(modified.addSecs(2), QFileDevice::FileModificationTime));
    rewritten.close();
    // Width 10 is not over 50, so index 2 goes. Had the 100 from the first pass been reused, it
    // would have stayed.
    QVERIFY(!run.runPass(wider));
    QCOMPARE(run.survivors(), (std::vector<qsizetype>{0}));
}

void TestSearchRun::unconvertibleRowFailsOnlyWhenItMeetsAFile_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("kind");
    // Index in the input list of the file at which the pass failed, or -1 when no failure is
    // expected.
    QTest::addColumn<qsizetype>("failedFile");

    // A pass goes from the last file to the first, so the failure is at the last existing one.
    QTest::newRow("last file missing")
        << QStringList{"a.png", "b.png", "gone.png"} << "Width" << qsizetype(1);
    QTest::newRow("every file missing")
        << QStringList{"gone.png", "gone2.png"} << "Width" << qsizetype(-1);
    QTest::newRow("empty list") << QStringList{} << "Width" << qsizetype(-1);
    QTest::newRow("unknown keyword never reads its parameters")
        << QStringList{"a.png"} << "Widths" << qsizetype(-1);
}

void TestSearchRun::unconvertibleRowFailsOnlyWhenItMeetsAFile()
{
    QFETCH(QStringList, names);
    QFETCH(QString, kind);
    QFETCH(qsizetype, failedFile);
    // Names starting with "gone" are only turned into paths and never written, so the run finds
    // nothing there.
    QStringList files;
    for (const QString &name : names)
        files << (name.startsWith("gone") ? dir_->filePath(name) : writeImage(name, 5, 5));

    SearchRun run(paths(files));
    const std::optional<SearchFailure> failure = run.runPass({kind, "Width1Cond=0;WidthCond=abc;"});
    QCOMPARE(failure ? failure->fileIndex : -1, failedFile);
    if (failure)
        QCOMPARE(failure->error.message(), "'abc' is not a valid integer value");
}

// The width row keeps a.png (100 is over 50) and drops b.png (10). The size row then meets only
// index 0 and cannot convert "1 0", so the failure is row 1, counted from zero, at file 0. The
// survivor of the first pass is not handed out with a failed outcome.
void TestSearchRun::failureNamesTheRowAndTheFile()
{
    const QStringList files{writeImage("a.png", 100, 50), writeImage("b.png", 10, 50)};
    const FilterList rows =
        rowsFrom({"Width|Width1Cond=0;WidthCond=50;", "FileSize|FileSizeCond=0;FileSizeVal=1 0;"});
    const SearchOutcome outcome = runAll(files, rows);
    QCOMPARE(outcome.status, SearchOutcome::Status::Failed);
    QCOMPARE(outcome.failedRow, 1);
    QCOMPARE(outcome.failedEntry, rows[1]);
    QCOMPARE(outcome.failedFile, qsizetype(0));
    QCOMPARE(outcome.failedPath, paths({files[0]}).front());
    QCOMPARE(outcome.message, "'1 0' is not a valid integer value");
    QVERIFY(outcome.survivors.empty());
}

void TestSearchRun::rowsAreTakenBetweenPasses()
{
    const QStringList files{writeImage("wide.png", 100, 50), writeImage("tall.png", 50, 100),
                            writeImage("small.png", 10, 5)};
    FilterList rows = rowsFrom({"Width|Width1Cond=0;WidthCond=20;", "Height|Height1Cond=3;"});
    SearchRunner runner;
    // The second row is swapped just as the first pass starts. Removing index 1 and appending puts
    // the new row at index 1 again, so the second pass should judge orientation instead of height.
    connect(&runner, &SearchRunner::passStarted, this, [&rows](int row) {
        if (row == 0) {
            rows.removeAt(1);
            rows.append(FilterEntry{"LandscapePortrait", "Orientation=0;"});
        }
    });
    runner.start(paths(files), rowsOf(&rows));
    const SearchOutcome outcome = waitForOutcome(runner);
    QCOMPARE(outcome.status, SearchOutcome::Status::Finished);
    // Widths 100 and 50 pass the first row, and of those only the 100x50 image is landscape. The
    // 10x5 image is landscape too but has already gone on width.
    QCOMPARE(outcome.survivors, (std::vector<qsizetype>{0}));
}

void TestSearchRun::chainedRowsAreTakenAgain_data()
{
    QTest::addColumn<QString>("change"); // what happens when the second pass starts
    QTest::addColumn<int>("status");     // SearchOutcome::Status
    // Rows whose start is announced, in order.
    QTest::addColumn<QList<int>>("passes");
    QTest::addColumn<int>("survivors");

    const int finished = int(SearchOutcome::Status::Finished);
    // The unchanged rows keep, keep and drop, so all three passes run and nothing is left.
    QTest::newRow("nothing") << "" << finished << QList<int>{0, 1, 2} << 0;
    QTest::newRow("third row replaced") << "replace" << finished << QList<int>{0, 1, 2} << 3;
    QTest::newRow("third row removed") << "remove" << finished << QList<int>{0, 1} << 3;
    // The added row is a pass of its own although the third row has already dropped everything:
    // row 3 must still be announced.
    QTest::newRow("a row added") << "add" << finished << QList<int>{0, 1, 2, 3} << 0;
    QTest::newRow("STOP") << "stop" << int(SearchOutcome::Status::Cancelled) << QList<int>{0, 1}
                          << 0;
    QTest::newRow("third row cannot be read")
        << "bad" << int(SearchOutcome::Status::Failed) << QList<int>{0, 1, 2} << 0;
}

// Rows that read no properties run in a chain on one worker; each row still counts as it is
// when its pass starts, as between any two passes.
void TestSearchRun::chainedRowsAreTakenAgain()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QList<int>, passes);
    QFETCH(int, survivors);
    const QStringList files{writeBytes("a.bin", 3000), writeBytes("b.bin", 3000),
                            writeBytes("c.bin", 3000)};
    const FilterEntry keepAll{"FileSize", "FileSizeCond=0;FileSizeVal=1;"};
    // Condition 1 turns the comparison round: each 3000-byte file is over the value 1, so keepAll
    // passes it and this row drops it.
    const FilterEntry dropAll{"FileSize", "FileSizeCond=1;FileSizeVal=1;"};
    FilterList rows{keepAll, keepAll, dropAll};
    SearchRunner runner;
    QList<int> started;
    connect(&runner, &SearchRunner::passStarted, this, [&](int row) {
        started << row;
        // The change comes at the start of row 1, when row 2 is next in the chain. A chain that
        // had fixed its rows at the beginning would still use the old row 2.
        if (row != 1)
            return;
        if (change == "replace")
            rows[2] = keepAll;
        else if (change == "remove")
            rows.removeLast();
        else if (change == "add")
            rows.append(dropAll);
        else if (change == "stop")
            runner.cancel();
        else if (change == "bad")
            rows[2] = {"FileSize", "FileSizeCond=1;FileSizeVal=x;"};
    });
    runner.start(paths(files), rowsOf(&rows));
    const SearchOutcome outcome = waitForOutcome(runner);
    QCOMPARE(int(outcome.status), status);
    QCOMPARE(started, passes);
    QCOMPARE(qsizetype(outcome.survivors.size()), qsizetype(survivors));
    if (outcome.status == SearchOutcome::Status::Failed) {
        QCOMPARE(outcome.failedRow, 2);
        QCOMPARE(outcome.message, "'x' is not a valid integer value");
    }
    // A finished run has one funnel step for each pass that was announced, so removed rows leave
    // no step and added ones get theirs.
    if (outcome.status == SearchOutcome::Status::Finished)
        QCOMPARE(qsizetype(runner.run()->funnel().size()), passes.size());
}

void TestSearchRun::cancelEmptiesTheResult_data()
{
    QTest::addColumn<int>("cancelAtRow");
    // No row has the number -1, so the slot never cancels; the test itself does so straight after
    // start().
    QTest::newRow("before the first pass") << -1;
    QTest::newRow("during the second of three passes") << 1;
}

void TestSearchRun::cancelEmptiesTheResult()
{
    QFETCH(int, cancelAtRow);
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << writeImage(QString("f%1.png").arg(i), 10 + i, 10);
    // Widths run from 10 to 29 and heights are all 10, so no row would drop a file. An empty
    // result can only come from the cancel.
    const FilterList rows = rowsFrom(
        {"Width|Width1Cond=0;WidthCond=1;", "Unknown|", "Height|Height1Cond=0;HeightCond=1;"});
    SearchRunner runner;
    QSignalSpy passes(&runner, &SearchRunner::passStarted);
    connect(&runner, &SearchRunner::passStarted, this, [&runner, cancelAtRow](int row) {
        if (row == cancelAtRow)
            runner.cancel();
    });
    runner.start(paths(files), rowsOf(&rows));
    if (cancelAtRow < 0)
        runner.cancel();
    const SearchOutcome outcome = waitForOutcome(runner);
    QCOMPARE(outcome.status, SearchOutcome::Status::Cancelled);
    QVERIFY(outcome.survivors.empty());
    // Cancelling before the first pass announces -1 + 1 = 0 passes; cancelling in row 1 announces
    // rows 0 and 1, which is 2.
    QCOMPARE(passes.size(), cancelAtRow + 1);
    QVERIFY(!runner.isRunning());
}

// With seven files and one row, the last value is 6 * 100 / 7 = 85 in integer arithmetic: the
// share done before the last file. Completion is told by the finished signal, not by 100. Equal
// neighbouring values are allowed by the sorted check.
void TestSearchRun::progressClimbsAndNeverReaches100()
{
    QStringList files;
    for (int i = 0; i < 7; ++i)
        files << writeImage(QString("f%1.png").arg(i), 10, 10);
    const FilterList rows = rowsFrom({"Width|Width1Cond=0;WidthCond=1;"});
    SearchRunner runner;
    QList<int> values;
    connect(&runner, &SearchRunner::progressChanged, this, [&values](int p) { values << p; });
    runner.start(paths(files), rowsOf(&rows));
    QCOMPARE(waitForOutcome(runner).survivors.size(), std::size_t(7));
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.first(), 0);
    QCOMPARE(values.last(), 6 * 100 / 7);
    QVERIFY(std::is_sorted(values.begin(), values.end()));
}

void TestSearchRun::destroyingTheRunnerStopsTheRun()
{
    // As when the window closes during a run: the runner goes away in the middle of a pass.
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files << writeImage(QString("f%1.png").arg(i), 10 + i, 10);
    const FilterList rows =
        rowsFrom({"Width|Width1Cond=0;WidthCond=1;", "Height|Height1Cond=0;HeightCond=1;"});
    auto runner = std::make_unique<SearchRunner>();
    QSignalSpy finished(runner.get(), &SearchRunner::finished);
    QSignalSpy passes(runner.get(), &SearchRunner::passStarted);
    runner->start(paths(files), rowsOf(&rows));
    // Waiting for the first passStarted makes sure that the runner is destroyed after a pass has
    // begun, not while the run is still being set up.
    QVERIFY(passes.wait());
    runner.reset();
    // The spy keeps its own record of emissions, so it can be read after the runner has gone.
    QCOMPARE(finished.size(), 0);
}

void TestSearchRun::stopHeldAtAFileReadsNoFurther_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("STOP during the second pass") << false;
    QTest::newRow("runner destroyed during the second pass, as when the window closes") << true;
}

// One worker, so the files are read in pass order (last to first): once the run is stopped
// at file `held`, no file before it may be read or judged.
void TestSearchRun::stopHeldAtAFileReadsNoFurther()
{
    QFETCH(bool, destroy);
    QStringList files;
    for (int i = 0; i < 400; ++i)
        files << writeBytes(QString("f%1.png").arg(i), 1);
    // The pass goes from 399 down to 150, so 400 - 150 = 250 files are read, the held one
    // included, and 150 must be the last recorded.
    const qsizetype held = 150;
    // The unknown keyword reads no properties, so the first pass never calls the reader and the
    // hold falls in the second pass. The third row is there to show that no further pass starts.
    const FilterList rows = rowsFrom(
        {"Unknown|", "Width|Width1Cond=0;WidthCond=1;", "Height|Height1Cond=0;HeightCond=1;"});
    HeldReader reader(paths({files[held]}).front());
    auto runner = std::make_unique<SearchRunner>();
    runner->setPropertyReader(reader.reader());
    QSignalSpy finished(runner.get(), &SearchRunner::finished);
    QSignalSpy passes(runner.get(), &SearchRunner::passStarted);
    runner->start(paths(files), rowsOf(&rows), 1);
    // The run is set up off this thread: it is there once its files are being read.
    QVERIFY(reader.waitUntilHeld());
    reader.watch(runner->run());
    if (destroy) {
        // The checks below read the reader's record right after this, so the destructor has to
        // return only once the worker has let go of the held file.
        runner.reset();
        QCOMPARE(finished.size(), 0);
    } else {
        runner->cancel();
        QVERIFY(finished.wait(10000));
        const auto outcome = finished.first().first().value<SearchOutcome>();
        QCOMPARE(outcome.status, SearchOutcome::Status::Cancelled);
        QVERIFY(outcome.survivors.empty());
        QCOMPARE(passes.size(), 2);
    }
    QVERIFY2(reader.cancelSeen(), "the held reader was never told of the cancel");
    const std::vector<NativePath> read = reader.read();
    QCOMPARE(qsizetype(read.size()), files.size() - held);
    QCOMPARE(read.back(), paths({files[held]}).front());
}

void TestSearchRun::factsFollowTheListOrder()
{
    const QStringList files{writeImage("a.png", 30, 20), writeBytes("b.txt", 1500),
                            writeImage("c.png", 7, 9)};
    SearchRun run(paths(files));
    // Only a.png is over 8 wide: c.png has 7 and b.txt has no width. The facts read next therefore
    // cover one file.
    QVERIFY(!run.runPass({"Width", "Width1Cond=0;WidthCond=8;"}));
    QVERIFY(QFile::remove(files[0]));
    // results() blocks until the future has finished. The survivor deleted after the pass keeps
    // its place in the list and is reported as not existing, rather than being left out.
    const QList<FileFacts> facts = run.readFacts().results();
    QCOMPARE(facts.size(), 1);
    QVERIFY(!facts[0].exists);
    // Without any pass the whole list still counts as surviving, so facts come back for all three
    // files, in list order.
    SearchRun all(paths(files));
    const QList<FileFacts> everything = all.readFacts().results();
    QCOMPARE(everything.size(), 3);
    QVERIFY(!everything[0].exists);
    QCOMPARE(everything[1].size, qint64(1500));
    QVERIFY(!everything[1].properties.valid);
    QVERIFY(everything[2].properties.valid);
    QCOMPARE(everything[2].properties.width, 7);
    QCOMPARE(everything[2].properties.height, 9);
}

void TestSearchRun::specialFilesNeitherBlockNorPass()
{
#ifdef Q_OS_UNIX
    // Opening a pipe with no writer blocks for ever unless it is opened without waiting.
    const QString fifo = dir_->filePath("pipe.png");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    FifoWatchdog watchdog(QFile::encodeName(fifo));
    const QString image = writeImage("a.png", 5, 5);
    // Reading /dev/zero never reaches an end, so it covers the case where reading would hang, as
    // the pipe covers opening. Only the image, width 5, passes.
    const SearchOutcome outcome =
        runAll({fifo, image, "/dev/zero"}, rowsFrom({"Width|Width1Cond=0;WidthCond=1;"}));
    QCOMPARE(outcome.survivors, (std::vector<qsizetype>{1}));
    QVERIFY(!watchdog.opened());
#else
    QSKIP("pipes are a POSIX matter");
#endif
}

// A file met for the first time is opened once and judged by what that open found, with no
// status call of its own before it: a file gone when opened is dropped, and the status is the
// one the open file reported.
void TestSearchRun::firstReadIsJudgedByTheOpenFile()
{
    const QStringList files{writeImage("gone.png", 100, 50), writeImage("big.png", 100, 50)};
    // Both files are on disk, but the reader reports one as gone and gives the other a size of 5
    // << 20 = 5242880 bytes, far from its real one. A status call on the path would contradict
    // both answers.
    const PropertyReader reader = [](const std::filesystem::path &path) {
        return path.filename() == "gone.png"
                   ? std::nullopt
                   : std::optional<ImageFile>({5u << 20, {0, 1}, {true, 100, 50, 8, 3, 72}});
    };
    SearchRun run(paths(files), 1, reader);
    QVERIFY(!run.runPass({"Width", "Width1Cond=0;WidthCond=50;"}));
    QCOMPARE(run.survivors(), (std::vector<qsizetype>{1}));

    // A fresh run, since the first has already met these files; here readFacts() is what reads
    // them for the first time.
    SearchRun unread(paths(files), 1, reader);
    QFuture<FileFacts> facts = unread.readFacts();
    facts.waitForFinished();
    QVERIFY(!facts.resultAt(0).exists);
    QCOMPARE(facts.resultAt(1).size, qint64(5) << 20);
    QCOMPARE(facts.resultAt(1).properties.width, 100);
}

// Each pass is a step of the funnel; each dropped file keeps the pass that dropped it and what
// that pass knew: a file deleted between passes is dropped by the pass that found it gone.
void TestSearchRun::funnelCountsEachPassAndKeepsWhatItDropped()
{
    const QStringList files{writeImage("wide.png", 100, 50), writeImage("square.png", 30, 30),
                            writeBytes("notes.txt", 3000), writeImage("tall.png", 10, 200),
                            dir_->filePath("missing.png")};
    const FilterList rows = rowsFrom({"Width|Width1Cond=0;WidthCond=20;", "Unknown|",
                                      "FileSize|FileSizeCond=0;FileSizeVal=100000;"});
    SearchRun run(paths(files));
    QVERIFY(!run.runPass(rows[0]));
    QVERIFY(QFile::remove(files[1]));
    QVERIFY(!run.runPass(rows[1]));
    QVERIFY(!run.runPass(rows[2]));

    const std::vector<FunnelStep> &funnel = run.funnel();
    QCOMPARE(funnel.size(), std::size_t(3));
    for (std::size_t i = 0; i < funnel.size(); ++i)
        QCOMPARE(funnel[i].row, rows[qsizetype(i)]);
    // A missing file counts as met, so the first pass meets all 5 and keeps the widths 100 and 30.
    // The second meets those 2 and finds the square one deleted; the last meets 1 and drops it on
    // size.
    QCOMPARE(funnel[0].met, 5);
    QCOMPARE(funnel[0].kept, 2);
    QCOMPARE(funnel[1].met, 2);
    QCOMPARE(funnel[1].kept, 1);
    QCOMPARE(funnel[2].met, 1);
    QCOMPARE(funnel[2].kept, 0);

    const std::vector<DroppedEntry> dropped = run.dropped();
    QCOMPARE(dropped.size(), std::size_t(5));
    // Entries come in list order, not in the order they were dropped: the wide image leads
    // although it went last, in pass 2.
    const int passes[] = {2, 1, 0, 0, 0};
    // An empty reason means the properties were read: the tall image was readable and simply too
    // narrow, unlike the text file.
    const QString reasons[] = {"", "gone", "unknown_format", "", "gone"};
    for (std::size_t i = 0; i < dropped.size(); ++i) {
        const DroppedEntry &d = dropped[i];
        QCOMPARE(d.index, qsizetype(i));
        QCOMPARE(d.path, paths({files[qsizetype(i)]}).front());
        QCOMPARE(d.pass, passes[i]);
        QCOMPARE(reasonOf(d.facts), reasons[i]);
    }
    // The size row read no properties, yet the width row's are still those of the same file.
    QVERIFY(dropped[0].facts.propertiesRead);
    QCOMPARE(dropped[0].facts.properties.width, 100);
    QCOMPARE(dropped[0].facts.size, QFileInfo(files[0]).size());
    QCOMPARE(dropped[2].facts.size, qint64(3000));
    QCOMPARE(dropped[3].facts.properties.height, 200);
    QCOMPARE(dropped[3].facts.modified.milliseconds(),
             QFileInfo(files[3]).lastModified().toMSecsSinceEpoch());
    // The square image was read in the first pass, but the pass that dropped it found it gone, and
    // that later finding is what is kept.
    QVERIFY(!dropped[1].facts.exists);
}

// A search by size alone opens no file; the dropped files' properties are read only on request,
// and a file gone by then has the reason "gone".
void TestSearchRun::droppedFilesAreReadOnlyWhenAsked()
{
    const QStringList files{writeImage("a.png", 30, 20), writeBytes("b.txt", 1500),
                            writeImage("c.png", 7, 9)};
    // Atomic because the reader is called from a worker while the test's thread reads the count.
    std::atomic<int> reads = 0;
    const PropertyReader reader = [&reads](const std::filesystem::path &path) {
        ++reads;
        return ReadImageFile(path);
    };
    SearchRun run(paths(files), 1, reader);
    // The 1500-byte file is dropped along with the images, as the value 1000 is not in bytes.
    QVERIFY(!run.runPass({"FileSize", "FileSizeCond=0;FileSizeVal=1000;"}));
    QCOMPARE(reads.load(), 0);
    QCOMPARE(run.count(), 0);
    QVERIFY(QFile::remove(files[2]));
    run.readDroppedProperties().waitForFinished();
    // One call for each dropped file, including the deleted one, whose absence shows only when it
    // is opened.
    QCOMPARE(reads.load(), 3);

    const std::vector<DroppedEntry> dropped = run.dropped();
    QCOMPARE(dropped.size(), std::size_t(3));
    QVERIFY(dropped[0].facts.properties.valid);
    QCOMPARE(dropped[0].facts.properties.width, 30);
    QCOMPARE(reasonOf(dropped[0].facts), "");
    QCOMPARE(dropped[1].facts.size, qint64(1500));
    QCOMPARE(reasonOf(dropped[1].facts), "unknown_format");
    QCOMPARE(reasonOf(dropped[2].facts), "gone");
}

// Supplies a QCoreApplication, and with it the event loop that the signal waits depend on, without
// needing a display.
QTEST_GUILESS_MAIN(TestSearchRun)
#include "tst_searchrun.moc"
