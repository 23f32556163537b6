/*
 * Runs search sessions over small images in a temporary folder and compares the outcome that each
 * run delivers with the ended signal. A test writes its files, wraps its filter rows in a row
 * source, attaches a signal spy and only then calls start, because the outcome arrives later
 * through the event loop. Sessions read files on worker threads, so the stop tests swap in a
 * property reader with a gate that holds a worker in mid-read until the test has acted. That gate
 * must be opened before a session is destroyed, since destruction waits for the worker.
 */
#include "filename.h"
#include "filterbuilders.h"
#include "searchsession.h"
#include "testimage.h"

#include <atomic>
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow;

Q_DECLARE_METATYPE(quarrow::FilterList)

namespace {

// The source keeps its own copy of the rows, so it can outlive a temporary list passed in. Only
// the upper bound is checked: a row must be 0 or more, and one past the last gives nullopt, which
// ends the rows.
SearchSession::RowSource rowsOf(const FilterList &rows)
{
    return [rows](int row) -> std::optional<FilterEntry> {
        if (row < rows.size())
            return rows.at(row);
        return std::nullopt;
    };
}

// Looks for an ended signal already recorded before waiting, because QSignalSpy::wait returns only
// for a new one. It reads the first recorded signal, so a spy that has seen an earlier run would
// give that run's outcome.
SessionOutcome waitForEnd(QSignalSpy &ended)
{
    if (ended.isEmpty() && !ended.wait(60000))
        qFatal("the session never ended");
    return ended.first().first().value<SessionOutcome>();
}

/**
 * A property reader that holds the first worker to call it until the gate opens (at the latest
 * when the reader goes away), so a test can act while a file is being read. It counts the
 * files it is asked for.
 */
class GatedReader
{
public:
    // Frees a held worker even when a failed check leaves the test early.
    ~GatedReader() { open(); }

    // The function holds the gate by shared pointer and not the reader itself, so workers can
    // still call it after the reader is gone.
    PropertyReader reader() const
    {
        return [gate = gate_](const std::filesystem::path &path) {
            // fetch_add gives the count before the call, so exactly one caller sees 0 and waits,
            // even with several workers.
            if (gate->calls.fetch_add(1) == 0) {
                gate->reached.release();
                gate->opened.acquire();
                gate->opened.release();
            }
            return ReadImageFile(path);
        };
    }
    bool waitUntilReached()
    {
        // qWaitFor keeps processing events while it polls. The permit is released once and taken
        // here, so a second call would time out.
        return QTest::qWaitFor([this] { return gate_->reached.tryAcquire(); }, 10000);
    }
    void open() { gate_->opened.release(); }
    int calls() const { return gate_->calls.load(); }

private:
    struct Gate
    {
        QSemaphore reached;
        QSemaphore opened;
        std::atomic<int> calls = 0;
    };
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
};

} // namespace

class TestSearchSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void endedCarriesTheSurvivorsAndTheirFacts_data();
    void endedCarriesTheSurvivorsAndTheirFacts();
    void unconvertibleRowFailsWithItsMessage();
    void finishedOutcomeHoldsTheFunnelAndTheDroppedFiles();
    void stopEndsWithNothing_data();
    void stopEndsWithNothing();
    void endedOncePerStartAndNeverFromInsideACall();

private:
    QString writeImage(const QString &name, int width, int height);

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSearchSession::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Written under a plain name and renamed natively, as Qt cannot open a name that is not text.
QString TestSearchSession::writeImage(const QString &name, int width, int height)
{
    const QString written = WriteTestImage(dir_->filePath("written.png"), width, height);
    const QString path = dir_->filePath(name);
    std::filesystem::rename(NativeFileName(written), NativeFileName(path));
    return path;
}

void TestSearchSession::endedCarriesTheSurvivorsAndTheirFacts_data()
{
    QTest::addColumn<FilterList>("rows");
    QTest::addColumn<QStringList>("survivors");

    QTest::newRow("wider than 20")
        << FilterList{WidthRow(0, 20)} << QStringList{"wide", "square", "legacy"};
    // Widths 100, 30 and 60 pass the first row and 10 does not; of those three only the 30 by 30
    // square also counts as portrait, as 100 by 50 and 60 by 40 are landscape.
    QTest::newRow("wider than 20, then portrait")
        << FilterList{WidthRow(0, 20), LandscapePortraitRow(true)} << QStringList{"square"};
    QTest::newRow("size only: the facts come from the read after the passes")
        << FilterList{FileSizeRow(0, 0)} << QStringList{"wide", "square", "tall", "legacy"};
    QTest::newRow("none passes") << FilterList{WidthRow(0, 5000)} << QStringList{};
}

void TestSearchSession::endedCarriesTheSurvivorsAndTheirFacts()
{
    QFETCH(FilterList, rows);
    QFETCH(QStringList, survivors);
    // A name in a legacy 8-bit encoding, as the folder walk lists it: not UTF-8 on POSIX.
#ifdef Q_OS_WIN
    const QString legacyName = QString::fromUtf8("l\xc3\xa9gacy.png");
#else
    const QString legacyName = DecodeFileName("l\xe9gacy.png");
#endif
    const QMap<QString, QString> paths{{"wide", writeImage("wide.png", 100, 50)},
                                       {"square", writeImage("square.png", 30, 30)},
                                       {"missing", dir_->filePath("missing.png")},
                                       {"tall", writeImage("tall.png", 10, 200)},
                                       {"legacy", writeImage(legacyName, 60, 40)}};
    const QMap<QString, QSize> sizes{
        {"wide", {100, 50}}, {"square", {30, 30}}, {"tall", {10, 200}}, {"legacy", {60, 40}}};
    // QTemporaryDir cannot remove a name that is not text.
    const auto removeLegacy =
        qScopeGuard([&] { std::filesystem::remove(NativeFileName(paths["legacy"])); });

    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    session.start(
        {paths["wide"], paths["square"], paths["missing"], paths["tall"], paths["legacy"]},
        rowsOf(rows));
    const SessionOutcome outcome = waitForEnd(ended);

    QCOMPARE(outcome.status, SessionOutcome::Status::Finished);
    QStringList expected;
    for (const QString &name : std::as_const(survivors))
        expected << paths[name];
    QCOMPARE(outcome.survivors, expected);
    QCOMPARE(outcome.facts.size(), survivors.size());
    // Facts run parallel to survivors: for the first data row, index 2 is the legacy file in both,
    // with 60 by 40.
    for (qsizetype i = 0; i < survivors.size(); ++i) {
        const FileFacts &facts = outcome.facts.at(i);
        QVERIFY(facts.exists);
        QCOMPARE(facts.size, qint64(std::filesystem::file_size(NativeFileName(expected[i]))));
        QCOMPARE(QSize(facts.properties.width, facts.properties.height), sizes[survivors[i]]);
    }
}

// The first row keeps a.png (100 over 50) and drops b.png (10), so the value with a space inside
// fails at row 1 on files[0]. The file that had passed so far is not handed out as a survivor.
void TestSearchSession::unconvertibleRowFailsWithItsMessage()
{
    const QStringList files{writeImage("a.png", 100, 50), writeImage("b.png", 10, 50)};
    const FilterEntry unconvertible{"FileSize", "FileSizeCond=0;FileSizeVal=1 0;"};
    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    session.start(files, rowsOf({WidthRow(0, 50), unconvertible}));
    const SessionOutcome outcome = waitForEnd(ended);

    QCOMPARE(outcome.status, SessionOutcome::Status::Failed);
    QCOMPARE(outcome.message, "'1 0' is not a valid integer value");
    QCOMPARE(outcome.failedRow, 1);
    QCOMPARE(outcome.failedEntry, unconvertible);
    QCOMPARE(outcome.failedPath, files[0]);
    QVERIFY(outcome.survivors.isEmpty());
    QVERIFY(outcome.facts.isEmpty());
}

// The square is deleted as the second pass begins, so that pass drops it as gone.
void TestSearchSession::finishedOutcomeHoldsTheFunnelAndTheDroppedFiles()
{
    const QStringList files{writeImage("wide.png", 100, 50), writeImage("square.png", 30, 30),
                            writeImage("tall.png", 10, 200), dir_->filePath("missing.png")};
    // Four files meet the width row and the 100 and 30 wide ones stay. The second row meets those
    // two, finds the square gone and keeps one. The last row meets and keeps the wide image, 50
    // high against 40, which gives the counts 4/2, 2/1 and 1/1.
    const FilterList rows{WidthRow(0, 20), LandscapePortraitRow(false), HeightRow(0, 40)};
    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    connect(&session, &SearchSession::passStarted, this, [&files](int row) {
        if (row == 1)
            QFile::remove(files[1]);
    });
    session.start(files, rowsOf(rows));
    const SessionOutcome outcome = waitForEnd(ended);

    QCOMPARE(outcome.status, SessionOutcome::Status::Finished);
    QCOMPARE(outcome.survivors, QStringList{files[0]});
    QCOMPARE(outcome.funnel.size(), rows.size());
    const QList<std::pair<qsizetype, qsizetype>> counts{{4, 2}, {2, 1}, {1, 1}};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(outcome.funnel[i].row, rows[i]);
        QCOMPARE(std::pair(outcome.funnel[i].met, outcome.funnel[i].kept), counts[i]);
    }
    QCOMPARE(outcome.dropped.size(), 3);
    // Dropped files come in the order they were given, not by the row that dropped them: the
    // square, lost at row 1, stands before the tall image, lost at row 0.
    const QList<std::pair<QString, int>> dropped{{files[1], 1}, {files[2], 0}, {files[3], 0}};
    for (qsizetype i = 0; i < dropped.size(); ++i)
        QCOMPARE(std::pair(outcome.dropped[i].path, outcome.dropped[i].row), dropped[i]);
    QVERIFY(!outcome.dropped[0].facts.exists);
    QVERIFY(outcome.dropped[1].facts.exists);
    QCOMPARE(outcome.dropped[1].facts.properties.height, 200);
    QCOMPARE(outcome.dropped[1].facts.size, QFileInfo(files[2]).size());
    QVERIFY(!outcome.dropped[2].facts.exists);
}

void TestSearchSession::stopEndsWithNothing_data()
{
    QTest::addColumn<FilterList>("rows");
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<int>("stoppedAfter");

    // A width row reads properties in its pass; a size row does not, so the first read is
    // the survivors' facts after the last pass.
    const FilterList inPass{WidthRow(0, 1)};
    const FilterList inFacts{FileSizeRow(0, 0)};
    // stoppedAfter counts files done in the pass: 0 while the first file is held, 20 once the
    // single pass is through and only facts are being read.
    QTest::newRow("STOP during a pass") << inPass << false << 0;
    QTest::newRow("STOP while the facts are read") << inFacts << false << 20;
    QTest::newRow("destroyed during a pass, as when the window closes") << inPass << true << 0;
    QTest::newRow("destroyed while the facts are read") << inFacts << true << 0;
}

// One worker, held at the first file it reads: once stopped, it reads no other file.
// A destroyed session waits for its worker, so the gate opens first there and reads go on.
void TestSearchSession::stopEndsWithNothing()
{
    QFETCH(FilterList, rows);
    QFETCH(bool, destroy);
    QFETCH(int, stoppedAfter);
    QStringList files;
    for (int i = 0; i < 20; ++i)
        files << writeImage(QString("f%1.png").arg(i), 10 + i, 10);
    auto session = std::make_unique<SearchSession>();
    // Declared after the session, so on an early return it is destroyed first and opens the gate
    // before the session waits for its worker.
    GatedReader reader;
    session->setPropertyReader(reader.reader());
    QSignalSpy ended(session.get(), &SearchSession::ended);
    session->start(files, rowsOf(rows), 1);
    QVERIFY(reader.waitUntilReached());

    if (destroy) {
        // With the gate still shut, reset would wait for a worker that waits for the gate.
        reader.open();
        session.reset();
        QCOMPARE(ended.size(), 0);
    } else {
        // Stopping before opening matters: the other order could let the worker start a second
        // file, and the count of 1 below would not hold.
        session->stop();
        reader.open();
        const SessionOutcome outcome = waitForEnd(ended);
        QCOMPARE(outcome.status, SessionOutcome::Status::Stopped);
        QCOMPARE(outcome.stoppedAfter, stoppedAfter);
        QCOMPARE(outcome.stoppedOf, 20);
        QVERIFY(outcome.survivors.isEmpty());
        QVERIFY(outcome.facts.isEmpty());
        QVERIFY(!session->isRunning());
        QCOMPARE(reader.calls(), 1);
    }
}

void TestSearchSession::endedOncePerStartAndNeverFromInsideACall()
{
    const QStringList files{writeImage("a.png", 100, 50), writeImage("b.png", 10, 50)};
    const FilterList rows{WidthRow(0, 5)};
    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);

    session.start(files, rowsOf(rows));
    QVERIFY(session.isRunning());
    session.start({files[0]}, rowsOf(rows)); // ignored while running
    session.stop();
    session.stop();
    // Two stops have been asked for, yet nothing is recorded, because the signal must not arrive
    // while a call on the session is still running.
    QCOMPARE(ended.size(), 0);
    QCOMPARE(waitForEnd(ended).status, SessionOutcome::Status::Stopped);
    QVERIFY(!session.isRunning());

    session.start({files[1]}, rowsOf(rows));
    // The first outcome is still in the spy, so the second is awaited directly and read at index
    // 1.
    QCOMPARE(ended.size(), 1);
    QVERIFY(ended.wait(60000));
    QCOMPARE(ended.size(), 2);
    const SessionOutcome second = ended.at(1).first().value<SessionOutcome>();
    QCOMPARE(second.status, SessionOutcome::Status::Finished);
    QCOMPARE(second.survivors, QStringList{files[1]});
}

QTEST_GUILESS_MAIN(TestSearchSession)
#include "tst_searchsession.moc"
