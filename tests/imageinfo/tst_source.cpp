/*
 * Exercises bounded reads of image bytes, from memory and from real files the tests make
 * themselves. A Source is built over a span or opened by path, and a read whose range does not fit
 * yields an empty result or false, so reads that must succeed stand beside ones that must fail.
 * ReadImageFile and regularFileStatus are checked against sizes and times the tests put on the
 * files beforehand. Each file is closed before it is opened by name, so that buffered bytes have
 * reached it.
 */
#include "fifowatchdog.h"
#include "imageproperties.h"
#include "source.h"

#include <fcntl.h>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <sys/stat.h>

using namespace quarrow::imageinfo;

using Reads = QList<QPair<int, int>>; // offset, length, in this order

class TestSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAreBoundedByTheSize();
    void readsPastTheHeadComeFromTheFile();
    void namedPipeIsNotOpened();
    void readImageFileTakesTheStatusOfTheOpenFile();
    void timesAfter2262AreKept();
    // Qt Test calls the function ending in _data first, then runs its namesake once for each row.
    void readsAcrossBufferEdgesMatchTheFile_data();
    void readsAcrossBufferEdgesMatchTheFile();
};

void TestSource::readsAreBoundedByTheSize()
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    Source src{std::span(bytes)};
    QCOMPARE(src.size(), 6u);
    QCOMPARE(*src.u16(0, Endian::Little), 0x0201);
    QCOMPARE(*src.u32(2, Endian::Big), 0x03040506u);
    // Four bytes from offset 3 would need index 6, one past the last; from offset 2 they end
    // exactly at index 5.
    QVERIFY(!src.u32(3, Endian::Big));
    QVERIFY(!src.u8(6));
    std::uint8_t out[2];
    QVERIFY(!src.read(~std::uint64_t(0), out, 2)); // offset + n must not wrap
    QVERIFY(src.read(6, nullptr, 0));              // nothing to read at the end
    QVERIFY(!src.read(7, nullptr, 0));
}

void TestSource::readsPastTheHeadComeFromTheFile()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    // The 100 bytes after the head give the read at HeadSize + 10 something that the head cannot
    // hold.
    QByteArray data(Source::HeadSize + 100, 'x');
    data[Source::HeadSize + 10] = 'y';
    file.write(data);
    file.close();
    auto src = Source::open(file.fileName().toStdString());
    QVERIFY(src);
    QCOMPARE(src->size(), quint64(data.size()));
    QCOMPARE(*src->u8(Source::HeadSize + 10), std::uint8_t('y'));
    QVERIFY(!src->u8(data.size()));
    QVERIFY(!Source::open("/nonexistent/file"));
    QVERIFY(!Source::open("/tmp")); // a folder is not a source
}

void TestSource::namedPipeIsNotOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe.jpg"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    FifoWatchdog watchdog(fifo);
    // Would block in open() for ever if the pipe were opened like a file.
    QVERIFY(!Source::open(fifo.toStdString()));
    QVERIFY(!watchdog.opened());
}

// The status comes from the file opened for reading, not from a status call of its own: a
// folder or pipe in a file's place is no file, and never blocks.
void TestSource::readImageFileTakesTheStatusOfTheOpenFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray image = QFile::encodeName(dir.filePath("grey.pgm"));
    QFile file(QString::fromLocal8Bit(image));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Six bytes of pixels are 3 x 2 at one byte each, so the file matches its header.
    file.write(QByteArray("P5 3 2 255\n") + QByteArray(6, '\x80'));
    file.close();
    const timespec times[2] = {{1'700'000'000, 123'456'789}, {1'700'000'000, 123'456'789}};
    QCOMPARE(::utimensat(AT_FDCWD, image.constData(), times, 0), 0);

    const std::optional<quarrow::ImageFile> read = quarrow::ReadImageFile(image.toStdString());
    QVERIFY(read);
    QCOMPARE(read->size, std::uint64_t(file.size()));
    QCOMPARE(read->modified, (quarrow::FileTime{1'700'000'000, 123'456'789}));
    QVERIFY(read->properties.valid);
    QCOMPARE(read->properties.width, 3);
    QCOMPARE(read->properties.height, 2);

    const QByteArray fifo = QFile::encodeName(dir.filePath("pipe.pgm"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    FifoWatchdog watchdog(fifo);
    QVERIFY(!quarrow::ReadImageFile(fifo.toStdString()));
    QVERIFY(!watchdog.opened());
    QVERIFY(!quarrow::ReadImageFile(QFile::encodeName(dir.path()).toStdString()));
    QVERIFY(!quarrow::ReadImageFile(QFile::encodeName(dir.filePath("missing")).toStdString()));
}

// Nanoseconds since the epoch overflow 64 bits in 2262; a file of 2446 keeps its time.
void TestSource::timesAfter2262AreKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("future.pgm"));
    QFile file(QString::fromLocal8Bit(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // A signed 64-bit count of nanoseconds ends near 9'223'372'036 s, well below these
    // 15'037'000'000 s, so seconds and nanoseconds have to stay apart.
    const timespec times[2] = {{15'037'000'000, 999'999'999}, {15'037'000'000, 999'999'999}};
    QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat st;
    QCOMPARE(::stat(path.constData(), &st), 0);
    if (st.st_mtim.tv_sec != times[1].tv_sec)
        QSKIP("this file system cannot store a time in 2446");
    const std::optional<FileStatus> status = regularFileStatus(path.toStdString());
    QVERIFY(status);
    // The nanoseconds expected come from stat, as a file system may store them more coarsely than
    // they were set.
    QCOMPARE(status->modified, (quarrow::FileTime{15'037'000'000, int(st.st_mtim.tv_nsec)}));
}

// Small reads past the head are served from a window; a read that starts inside the head or
// the window and ends past it must still give the file's bytes.
void TestSource::readsAcrossBufferEdgesMatchTheFile_data()
{
    QTest::addColumn<Reads>("reads");

    const int head = int(Source::HeadSize), window = int(Source::WindowSize);
    QTest::newRow("straddling the head") << Reads{{head - 3, 8}};
    // If the first read starts a window at head + 10, the last one begins two bytes before its end
    // and needs six more from beyond it.
    QTest::newRow("window, then inside it, then straddling its end")
        << Reads{{head + 10, 4}, {head + 100, 16}, {head + 10 + window - 2, 8}};
    // The second read begins 10 bytes before the first one's offset and runs 10 bytes past it.
    QTest::newRow("backwards before the window")
        << Reads{{head + 5000, 4}, {head + 4990, 20}, {head + 1, 2}};
    QTest::newRow("larger than the window") << Reads{{100, 3 * window}};
    // Both reads end exactly at the last byte of the file, which is head + 3 * window long.
    QTest::newRow("window cut by the end of the file")
        << Reads{{head + 3 * window - 10, 10}, {head + 3 * window - 4, 4}};
}

void TestSource::readsAcrossBufferEdgesMatchTheFile()
{
    QFETCH(Reads, reads);
    QByteArray data(int(Source::HeadSize + 3 * Source::WindowSize), 0);
    // Multiples of 7 alone would repeat every 256 bytes; i / 251 breaks that. Byte 0 is 0 but byte
    // 256 is 1792 + 1, which is 1 as a char, so bytes from a wrong offset show.
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 251);
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(data);
    file.close();
    auto src = Source::open(file.fileName().toStdString());
    QVERIFY(src);
    for (const auto &[offset, length] : reads) {
        QByteArray out(length, 0);
        QVERIFY(src->read(std::uint64_t(offset), out.data(), std::size_t(length)));
        QCOMPARE(out, data.mid(offset, length));
    }
    std::uint8_t past[8];
    // Only four of the eight bytes exist, and a partial read must count as a failure.
    QVERIFY(!src->read(std::uint64_t(data.size() - 4), past, sizeof past));
}

QTEST_APPLESS_MAIN(TestSource)
#include "tst_source.moc"
