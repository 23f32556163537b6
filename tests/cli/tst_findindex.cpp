/*
 * Runs quarrow-find as a child process with and without a property index and requires the same
 * result from both. The search without the index is the reference: the index may save work, but
 * must not alter what a user sees. A corpus of random files is built once and shared, while each
 * test starts with an index path of its own. Beyond ordinary searches, the tests change files
 * between runs, damage or lock the index, limit its size, kill a run midway and start two at once.
 * In the fault cases, one message about the index is the only difference allowed in the output.
 */
#include "testimage.h"

#include <csignal>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

/** What one run of quarrow-find gave. */
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // Compares the exit code and both streams byte for byte, so a stray line on standard error is
    // enough to fail a QCOMPARE of two runs.
    friend bool operator==(const Run &, const Run &) = default;
};

// QCOMPARE finds this overload through the argument's type and prints both runs when they differ.
// Qt Test frees the result with delete[], which is why it comes from qstrdup().
char *toString(const Run &run)
{
    return qstrdup(
        QByteArray("exit " + QByteArray::number(run.exitCode) + "\n" + run.out + "\n" + run.err)
            .constData());
}

/** The lines of @p err about the property index. */
int indexLines(const QByteArray &err)
{
    // Counts the phrase, not line ends, so the number is right as long as a message holds the
    // phrase once.
    return int(err.count("property index"));
}

/** Stops a run at once, as a crash or a kill would. */
void kill9(QProcess &process)
{
    // A finished process has no id, and kill(0) would hit this whole process group.
    const qint64 pid = process.processId();
    if (process.state() == QProcess::Running && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    // Waits without a limit, so that the process and its file locks are gone before the caller
    // opens the index.
    process.waitForFinished(-1);
}

/** The result of PRAGMA integrity_check on @p file. */
QString integrity(const QString &file)
{
    // If opening or preparing fails, stmt stays null, sqlite3_step() does not return a row and the
    // database's error text is returned instead. sqlite3_open() creates a missing file, and an
    // empty database passes the check, so callers must know that the file exists.
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    QString answer =
        sqlite3_step(stmt) == SQLITE_ROW
            ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
            : QString::fromUtf8(sqlite3_errmsg(db));
    // The statement goes first, because sqlite3_close() refuses to close a connection that still
    // has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return answer;
}

// Gives -1 when the table cannot be read, so a missing or foreign file fails the callers' "more
// than 200" checks.
qint64 recordCount(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM files", -1, &stmt, nullptr);
    const qint64 count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

} // namespace

// The tests share corpus_ and only search it; the one that alters files works on the copy in
// "changing". A change to corpus_ would make its files too recent to be remembered and weaken the
// tests after it.
class TestFindIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void randomChangesNeverChangeTheOutput();
    void everyOutputIsTheSameWithTheIndex_data();
    void everyOutputIsTheSameWithTheIndex();
    void indexLivesInTheUserCacheUnlessTold();
    void faultsNeverCostASearch_data();
    void faultsNeverCostASearch();
    void fullDiskKeepsTheSearch();
    void killedMidWriteLeavesAnIndexThatAnswers();
    void twoProcessesShareTheIndex();

private:
    QStringList searchArgs(const QString &folder) const;
    Run find(const QStringList &arguments);
    // The caller deletes the process. Its parent, the test object, only catches those left behind
    // when a check returns early.
    QProcess *startFind(const QStringList &arguments);
    void makeCorpus(const QString &folder, int files);
    QString writeFile(const QString &path, int kind, int width, int height);

    QTemporaryDir dir_;
    QString corpus_;
    QString index_;
    QRandomGenerator random_;
    int made_ = 0;
};

// The corpus is made once and left to settle: a file changed within two seconds of a search is
// not remembered by it, and the searches here must find remembered answers to check.
void TestFindIndex::initTestCase()
{
    QVERIFY(dir_.isValid());
    const quint32 seed = QRandomGenerator::global()->generate();
    // Logged so that the random draws of a failing run can be made again from the same seed.
    qInfo("seed %u", seed);
    random_.seed(seed);
    corpus_ = dir_.filePath("corpus");
    makeCorpus(corpus_, 300);
    // The -a option keeps the modification times, and the copy gives
    // randomChangesNeverChangeTheOutput() files it may destroy.
    QVERIFY(QProcess::execute("cp", {"-a", corpus_, dir_.filePath("changing")}) == 0);
    // 2100 ms is just over the two seconds named above, counted from the end of the copying. The
    // 10 seconds below are only the limit for the wait.
    const QDateTime settled = QDateTime::currentDateTimeUtc().addMSecs(2100);
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTimeUtc() > settled, 10000);
}

void TestFindIndex::init()
{
    // Qt Test calls this before every test function and every data row, and the counter gives each
    // call a new folder: index-0, index-1 and so on. The folder is not made here, so a search
    // normally starts with neither folder nor index.
    index_ = dir_.filePath(QStringLiteral("index-%1/properties.sqlite").arg(made_++));
}

QString TestFindIndex::writeFile(const QString &path, int kind, int width, int height)
{
    // The format is passed to save() by name, because the corpus files end in ".img", from which
    // Qt could not tell it.
    static const char *const suffixes[] = {"png", "jpg", "bmp", "ppm"};
    // Kinds 0 to 3 pick a format from the table. Kind 4 writes as many equal bytes as the width
    // says, so a width of 17 gives 17 bytes, and kind 5 leaves the file empty.
    if (kind < 4) {
        QImage image(width, height, kind == 0 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(QColor::fromRgb(random_.generate()));
        const bool saved = image.save(path, suffixes[kind]);
        if (!saved)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QFile file(path); // bytes no reader knows, or none
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(QByteArray(kind == 4 ? width : 0, char(random_.bounded(256))));
    return path;
}

void TestFindIndex::makeCorpus(const QString &folder, int files)
{
    for (int i = 0; i < files; ++i) {
        // Seven folders, d0 to d6, take the files in turn: of 300 files, the first six get 43 each
        // and d6 gets 42.
        const QString sub = folder + QStringLiteral("/d%1").arg(i % 7);
        QDir().mkpath(sub);
        // Drawing from 0 to 5 includes the two kinds that are not images. Adding 1 keeps the sides
        // between 1 and 64, since an image with a side of 0 could not be saved.
        writeFile(sub + QStringLiteral("/f%1.img").arg(i), random_.bounded(6),
                  1 + random_.bounded(64), 1 + random_.bounded(64));
    }
}

QStringList TestFindIndex::searchArgs(const QString &folder) const
{
    // With widths from 1 to 64 in the corpus, ">20" gives images on both sides of the condition.
    return {"--explain", "--json", "--mask", "*", "--width", ">20", folder};
}

Run TestFindIndex::find(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUARROW_FIND), arguments);
    // A crash or a run longer than two minutes ends the whole test program, as there is no result
    // to compare. A nonzero exit code is a normal result and is kept in the Run.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        qFatal("quarrow-find did not end");
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QProcess *TestFindIndex::startFind(const QStringList &arguments)
{
    auto *process = new QProcess(this);
    process->start(QStringLiteral(QUARROW_FIND), arguments);
    if (!process->waitForStarted())
        qFatal("quarrow-find did not start");
    return process;
}

// Each round changes some files the index remembers, in one of the ways files change, and
// compares a search through the index with one that reads every file.
void TestFindIndex::randomChangesNeverChangeTheOutput()
{
    const QString folder = dir_.filePath("changing");
    const QStringList withIndex = QStringList{"--index", index_} + searchArgs(folder);
    const QStringList without = QStringList{"--no-index"} + searchArgs(folder);
    // This first search fills the index. The count below shows that enough of the 300 files were
    // remembered for the later rounds to test stale records.
    QCOMPARE(find(withIndex), find(without));
    QVERIFY(recordCount(index_) > 200);

    // The benchmarks run it for longer.
    const int rounds = qEnvironmentVariableIntValue("QUARROW_DIFFERENTIAL_ROUNDS");
    int added = 0;
    for (int round = 0; round < (rounds > 0 ? rounds : 8); ++round) {
        // Listed anew in each round, because the round before renamed, removed and added files.
        QStringList files;
        for (const QString &sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &name : QDir(folder + '/' + sub).entryList(QDir::Files))
                files << folder + '/' + sub + '/' + name;
        for (int n = 0; n < 12 && files.size() > 2; ++n) {
            // Taking the path out of the list keeps a file from being picked twice in a round. At
            // least three entries are needed before this, so two remain and the rename below can
            // always take its target.
            const QString path = files.takeAt(random_.bounded(int(files.size())));
            const QByteArray native = QFile::encodeName(path);
            struct stat st;
            // The size and times from before the change are what the cases below put back or count
            // from.
            QCOMPARE(::stat(native.constData(), &st), 0);
            // A file whose permissions an earlier round removed gets them back before it changes.
            if (!(st.st_mode & S_IWUSR))
                QCOMPARE(::chmod(native.constData(), 0644), 0);
            // Of the ten numbers, 0 and 1 share a case and 8 falls to the default, so the change
            // that hides best comes up twice as often as each of the others.
            switch (random_.bounded(10)) {
            case 0:
            case 1: { // a BMP header of another size in the same bytes, the old time put back
                // The width is 65 to 128, outside the range makeCorpus() draws from. With the old
                // length and modification time restored, those two values alone cannot show that
                // the header is different.
                writeFile(path, 2, 65 + random_.bounded(64), 1 + random_.bounded(64));
                QVERIFY(QFile::resize(path, st.st_size));
                const timespec times[2] = {st.st_atim, st.st_mtim};
                QCOMPARE(utimensat(AT_FDCWD, native.constData(), times, 0), 0);
                break;
            }
            case 2: // another format under the same name
                writeFile(path, random_.bounded(4), 1 + random_.bounded(64),
                          1 + random_.bounded(64));
                break;
            case 3:
                // rename() replaces the target, so one path vanishes and another holds a different
                // file. takeFirst() also keeps the target from being picked later in this round.
                QCOMPARE(
                    ::rename(native.constData(), QFile::encodeName(files.takeFirst()).constData()),
                    0);
                break;
            case 4:
                QVERIFY(QFile::remove(path));
                break;
            case 5:
                // The counter is never reset, so a new file does not land on an earlier one. The
                // path picked for this turn is left as it is.
                writeFile(QStringLiteral("%1/d%2/new%3.img").arg(folder).arg(added % 7).arg(added),
                          random_.bounded(6), 1 + random_.bounded(64), 1 + random_.bounded(64));
                ++added;
                break;
            case 6:
                // An ordinary user can no longer read the file, and the search with the index must
                // report it just as the other one does.
                QVERIFY(::chmod(native.constData(), 0) == 0);
                break;
            case 7:
                // The round number makes the link's name new, as a path is picked at most once in
                // a round.
                QCOMPARE(
                    ::link(
                        native.constData(),
                        QFile::encodeName(path + QStringLiteral(".link%1").arg(round)).constData()),
                    0);
                break;
            case 9:
                QVERIFY(::truncate(native.constData(), st.st_size / 2) == 0);
                break;
            default: { // only the modification time
                // One hour back with the fraction cleared: a test for "newer than remembered"
                // would miss this, one for "different" does not.
                const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec - 3600, 0}};
                QCOMPARE(utimensat(AT_FDCWD, native.constData(), times, 0), 0);
            }
            }
        }
        // The index still holds the records of earlier rounds here, which is what puts stale
        // answers to the test.
        const Run indexed = find(withIndex);
        QCOMPARE(indexed, find(without));
        // Equal runs could still both hold such a message, so its absence is checked separately.
        QCOMPARE(indexLines(indexed.err), 0);
    }
}

void TestFindIndex::everyOutputIsTheSameWithTheIndex_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("paths") << QStringList{"--height", "<40"};
    QTest::newRow("props") << QStringList{"--props", "--header", "--width", ">10"};
    QTest::newRow("json") << QStringList{"--json", "--colors", "32"};
    QTest::newRow("csv") << QStringList{"--csv", "--landscape"};
    QTest::newRow("explain csv") << QStringList{"--explain", "--csv", "--dpi", ">1"};
}

void TestFindIndex::everyOutputIsTheSameWithTheIndex()
{
    QFETCH(QStringList, options);
    options << "--mask"
            << "*" << corpus_;
    // init() ran for this data row too, so no index exists yet and the first search below has to
    // build it.
    const Run plain = find(QStringList{"--no-index"} + options);
    QCOMPARE(find(QStringList{"--index", index_} + options), plain); // filling the index
    QCOMPARE(find(QStringList{"--index", index_} + options), plain); // answering from it
}

void TestFindIndex::indexLivesInTheUserCacheUnlessTold()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString cache = dir_.filePath("xdg-cache");
    // Points the child's cache folder into the temporary folder, so the user's own index is
    // neither read nor changed.
    env.insert("XDG_CACHE_HOME", cache);
    const auto run = [&](const QStringList &extra) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(QUARROW_FIND),
                      extra + QStringList{"--mask", "*", "--props", corpus_});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
    };
    // Has to run first: once a search has made the default index, its absence can no longer be
    // checked.
    run({"--no-index"});
    QVERIFY(!QFile::exists(cache + "/quarrow/properties.sqlite"));
    run({});
    QVERIFY(recordCount(cache + "/quarrow/properties.sqlite") > 200);
}

void TestFindIndex::faultsNeverCostASearch_data()
{
    QTest::addColumn<QString>("fault");
    // The words that the message about the index must contain for this fault.
    QTest::addColumn<QString>("said");
    QTest::newRow("damaged") << "damaged"
                             << "is damaged";
    QTest::newRow("locked by another connection") << "locked"
                                                  << "cannot be used";
    QTest::newRow("read-only folder") << "read-only"
                                      << "cannot be written";
    QTest::newRow("folder cannot be made") << "no folder"
                                           << "cannot be used";
}

void TestFindIndex::faultsNeverCostASearch()
{
    QFETCH(QString, fault);
    QFETCH(QString, said);
    const QStringList args = searchArgs(corpus_);
    const Run plain = find(QStringList{"--no-index"} + args);
    const QString folder = QFileInfo(index_).path();
    QDir().mkpath(folder);
    sqlite3 *holder = nullptr;
    if (fault == "damaged") {
        QFile garbage(index_);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // SQLite databases begin with a fixed header text, which a run of one repeated byte cannot
        // match.
        garbage.write(QByteArray(10000, '\x5a'));
    } else if (fault == "locked") {
        // Fills the index first, so that the lock meets a database in use and not a missing file.
        QCOMPARE(find(QStringList{"--index", index_} + args), plain);
        QCOMPARE(sqlite3_open(QFile::encodeName(index_).constData(), &holder), SQLITE_OK);
        // BEGIN EXCLUSIVE alone still lets others read a database with a write-ahead log; the
        // exclusive locking mode shuts them out as well.
        QCOMPARE(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
    } else if (fault == "read-only") {
        if (geteuid() == 0)
            QSKIP("root writes into any folder");
        QCOMPARE(find(QStringList{"--index", index_} + args), plain);
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        // The parent of the index is now a regular file, so no folder can be made there. The
        // variable folder keeps the earlier path.
        index_ = dir_.filePath("a-file/properties.sqlite");
        QFile blocker(dir_.filePath("a-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    Run indexed = find(QStringList{"--index", index_} + args);
    if (holder) {
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    // Done before the checks, because a failed one returns at once and the temporary folder could
    // not then be emptied.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(indexLines(indexed.err), 1);
    QVERIFY2(indexed.err.contains(said.toUtf8()), indexed.err.constData());
    // Cuts the message from its first character through its line end, so that the rest must equal
    // the plain run. If it starts at 10 and the line ends at 59, 59 + 1 - 10 = 50 bytes go.
    indexed.err.replace(indexed.err.indexOf("quarrow-find: property index"),
                        indexed.err.indexOf('\n', indexed.err.indexOf("property index")) + 1 -
                            indexed.err.indexOf("quarrow-find: property index"),
                        QByteArray());
    QCOMPARE(indexed, plain);
    if (fault == "damaged") {
        // The damaged file is kept under a new name, which frees the path for the index that the
        // next search builds.
        QVERIFY(QFile::exists(index_ + ".corrupt"));
        QCOMPARE(find(QStringList{"--index", index_} + args), plain); // a new index
        QCOMPARE(integrity(index_), QStringLiteral("ok"));
    }
}

// A file size limit stands for a full disk: the index cannot grow beyond its first records.
void TestFindIndex::fullDiskKeepsTheSearch()
{
    const QStringList args = searchArgs(corpus_);
    const Run plain = find(QStringList{"--no-index"} + args);
    QProcess process;
    // Runs in the child before quarrow-find is loaded. Going over the limit normally kills a
    // process with SIGXFSZ; with the signal ignored, the write fails with an error, as on a full
    // disk.
    process.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // 48 KiB, or 49152 bytes, for each file written. Standard output is a pipe, which this
        // limit does not touch.
        const rlimit limit{48 * 1024, 48 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(QUARROW_FIND), QStringList{"--index", index_} + args);
    QVERIFY(process.waitForFinished(120000));
    Run indexed{process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    QCOMPARE(indexLines(indexed.err), 1);
    QVERIFY2(indexed.err.contains("cannot be written"), indexed.err.constData());
    // The error output holds the extra message, so only the results are compared.
    QCOMPARE(indexed.out, plain.out);
    QCOMPARE(integrity(index_), QStringLiteral("ok"));
    // With the limit gone, the index left by the hindered run must serve an ordinary search.
    QCOMPARE(find(QStringList{"--index", index_} + args), plain);
}

void TestFindIndex::killedMidWriteLeavesAnIndexThatAnswers()
{
    const QStringList args = searchArgs(corpus_);
    const Run plain = find(QStringList{"--no-index"} + args);
    // Two moments to kill at: when the database file appears, and when SQLite's write-ahead log
    // appears beside it.
    for (const char *suffix : {"", "-wal"}) {
        // Called by hand for a new path, as the second pass would otherwise find the first pass's
        // file at once.
        init();
        QProcess *process = startFind(QStringList{"--index", index_} + args);
        // A quick run may end, and SQLite may remove the log, between two looks at the folder, so
        // the end of the process also stops the wait.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFile::exists(index_ + suffix) || process->state() == QProcess::NotRunning, 60000);
        kill9(*process);
        delete process;
        // The guard matters because integrity() would create a missing file and then find it in
        // order.
        if (QFile::exists(index_))
            QCOMPARE(integrity(index_), QStringLiteral("ok"));
        QCOMPARE(find(QStringList{"--index", index_} + args), plain);
    }
}

void TestFindIndex::twoProcessesShareTheIndex()
{
    const QStringList args = QStringList{"--index", index_} + searchArgs(corpus_);
    const Run plain = find(QStringList{"--no-index"} + searchArgs(corpus_));
    // In the first round both processes find no index and compete to make it; in the second both
    // find it filled.
    for (int round = 0; round < 2; ++round) {
        QProcess *first = startFind(args);
        QProcess *second = startFind(args);
        for (QProcess *process : {first, second}) {
            QVERIFY(process->waitForFinished(120000));
            const Run run{process->exitCode(), process->readAllStandardOutput(),
                          process->readAllStandardError()};
            // Standard error is part of the comparison, so neither process may complain that the
            // other holds the index.
            QCOMPARE(run, plain);
            delete process;
        }
    }
    // Equal output alone would also come from processes that stored nothing.
    QVERIFY(recordCount(index_) > 200);
}

// QImage needs no GUI application, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFindIndex)
#include "tst_findindex.moc"
