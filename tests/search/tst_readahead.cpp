/*
 * Fills a temporary folder with 300 files of different lengths, adds one path that does not exist,
 * and reads them through ReadAhead from several threads. initTestCase() runs once before the tests
 * and fills paths_, which they then only read. readAll() plays the part of the workers: it maps
 * the positions over a thread pool of its own and wraps each read in track(). The tests cover an
 * object on which start() is not called, one started with different limits, and one stopped in the
 * middle.
 */
#include "readahead.h"

#include <numeric>
#include <QFile>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

using namespace quarrow;

class TestReadAhead : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void filesInMemoryStartNoReaders();
    void workersGetTheirOwnResults_data();
    void workersGetTheirOwnResults();
    void stopWhileWorkersRead();

private:
    // Reads every file of paths_[0, count) through `ahead` on `workers` threads; each
    // result is the file's size as the worker read it.
    QList<qint64> readAll(ReadAhead &ahead, qsizetype count, int workers);
    ReadAhead::PathAt pathAt() const
    {
        return [this](qsizetype position) -> const NativePath & { return paths_[position]; };
    }

    QTemporaryDir dir_;
    std::vector<NativePath> paths_;
};

void TestReadAhead::initTestCase()
{
    QVERIFY(dir_.isValid());
    // File i holds i bytes, so a size tells which file was read: a result of 17 at position 17 is
    // right, anywhere else it is a mix-up. File 0 is empty and must give 0, not the -1 of a failed
    // open.
    for (int i = 0; i < 300; ++i) {
        const QString name = dir_.filePath(QString::number(i));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(i, 'x'));
        paths_.push_back(QFile::encodeName(name).toStdString());
    }
    // Position 300, the last of 301, names a file that is not created, so its read gives -1.
    paths_.push_back(QFile::encodeName(dir_.filePath("missing")).toStdString());
}

QList<qint64> TestReadAhead::readAll(ReadAhead &ahead, qsizetype count, int workers)
{
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    QList<qsizetype> positions(count);
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    // The results come back in the order of the positions whichever thread finishes first, so
    // entry i belongs to file i. The call blocks, which keeps the captured references valid.
    return QtConcurrent::blockingMapped(&pool, positions, [&](qsizetype position) {
        return ahead.track(position, [&] {
            QFile file(QFile::decodeName(QByteArray::fromStdString(paths_[position])));
            return file.open(QIODevice::ReadOnly) ? qint64(file.readAll().size()) : qint64(-1);
        });
    });
}

void TestReadAhead::filesInMemoryStartNoReaders()
{
    // Files just written are in the page cache: no worker's read waits on the disk.
    ReadAhead ahead(qsizetype(paths_.size()), pathAt());
    const QList<qint64> sizes = readAll(ahead, qsizetype(paths_.size()), 4);
    QCOMPARE(sizes.size(), qsizetype(paths_.size()));
    QVERIFY(!ahead.started());
}

void TestReadAhead::workersGetTheirOwnResults_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("workers");
    QTest::addColumn<int>("readers");
    QTest::addColumn<int>("distance");
    QTest::newRow("no files") << 0 << 4 << 32 << 64;
    QTest::newRow("one file, more readers than files") << 1 << 4 << 32 << 64;
    QTest::newRow("one worker, distance 1") << 301 << 1 << 4 << 1;
    QTest::newRow("workers in blocks, a missing file last") << 301 << 4 << 32 << 8;
    QTest::newRow("readers past the end") << 301 << 8 << 32 << 1000;
}

void TestReadAhead::workersGetTheirOwnResults()
{
    QFETCH(int, count);
    QFETCH(int, workers);
    QFETCH(int, readers);
    QFETCH(int, distance);
    ReadAhead ahead(count, pathAt(), readers, distance);
    ahead.start();
    // With no files there is nothing to read ahead, and start() leaves the object not started.
    QCOMPARE(ahead.started(), count > 0);
    const QList<qint64> sizes = readAll(ahead, count, workers);
    QCOMPARE(sizes.size(), qsizetype(count));
    for (int i = 0; i < count; ++i)
        QCOMPARE(sizes[i], i < 300 ? qint64(i) : qint64(-1));
}

void TestReadAhead::stopWhileWorkersRead()
{
    // Stopped half way, the readers end, and the workers still read every file themselves;
    // the destructor returns.
    const qsizetype count = qsizetype(paths_.size());
    ReadAhead ahead(count, pathAt(), 32, 16);
    ahead.start();
    std::atomic<int> done = 0;
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    QList<qsizetype> positions(count);
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    const QList<qint64> sizes =
        QtConcurrent::blockingMapped(&pool, positions, [&](qsizetype position) {
            // The atomic increment hands each value to one worker, so a single one of them stops
            // the readers, at the 150th call of 301 (301 / 2 = 150). The stop() after the loop is
            // then a second call.
            if (++done == count / 2)
                ahead.stop();
            return ahead.track(position, [&] { return qint64(position); });
        });
    QCOMPARE(sizes.size(), count);
    ahead.stop();
}

QTEST_GUILESS_MAIN(TestReadAhead)
#include "tst_readahead.moc"
