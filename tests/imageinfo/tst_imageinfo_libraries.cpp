#include "imageproperties.h"
#include "probes.h"
#include "testbytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>
#include <vector>

using namespace quarrow::imageinfo;
using namespace testbytes;

// The readers built on LibRaw and Magick++: which files reach them, what they may not do
// with a file (run other programs, read meaning into its name), and that they hold up
// when several threads read at once.
class TestImageInfoLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rawExtension_data();
    void rawExtension();
    void rawRefusesOtherContent_data();
    void rawRefusesOtherContent();
    void magick_data();
    void magick();
    void concurrentReadsAgree();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
};

QString TestImageInfoLibraries::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestImageInfoLibraries::rawExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("raw");
    QTest::newRow("upper case") << "/p/IMG_1.NEF" << true;
    QTest::newRow("mixed case") << "/p/a.Cr3" << true;
    QTest::newRow("dng") << "a.dng" << true;
    QTest::newRow("x3f") << "a.x3f" << true;
    QTest::newRow("jpeg") << "a.jpg" << false;
    QTest::newRow("the extension alone, no dot") << "nef" << false;
    QTest::newRow("RAW extension not last") << "a.nef.jpg" << false;
    QTest::newRow("RAW name of a folder") << "/p/x.cr2/file" << false;
    QTest::newRow("longer extension starting alike") << "a.rawx" << false;
}

void TestImageInfoLibraries::rawExtension()
{
    QFETCH(QString, path);
    QFETCH(bool, raw);
    QCOMPARE(hasRawExtension(path.toStdString()), raw);
}

void TestImageInfoLibraries::rawRefusesOtherContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("text with a RAW name") << "notes.nef" << QByteArray("just some text\n");
    QTest::newRow("empty file with a RAW name") << "empty.cr2" << QByteArray();
    QTest::newRow("Fuji signature, rest garbage")
        << "fake.bin" << QByteArray("FUJIFILMCCD-RAW ") + QByteArray(200, '\x7f');
    QTest::newRow("X3F signature, broken directory")
        << "fake.x3f" << QByteArray("FOVb") + QByteArray(100, '\xff');
    QTest::newRow("JPEG with a RAW name")
        << "photo.raw" << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(64, 0);
}

// LibRaw must not claim files it cannot read (the image probes get them next), and nothing
// but a RAW name or signature reaches it.
void TestImageInfoLibraries::rawRefusesOtherContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    auto src = Source::open(path.toStdString());
    QVERIFY(src);
    const auto r = readRaw(path.toStdString(), *src);
    QVERIFY2(!r || !r->valid, qPrintable(describe(r)));
}

void TestImageInfoLibraries::magick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray xbm = "#define t_width 5\n#define t_height 3\n"
                           "static char t_bits[] = {0x00, 0x1f, 0x00};\n";
    QTest::newRow("XBM") << "mark.xbm" << xbm << "5x3 1x1 dpi 0";
    QTest::newRow("a name ImageMagick would read as a frame range")
        << "frame[1].xbm" << xbm << "5x3 1x1 dpi 0";
    QTest::newRow("a name with a format prefix and a pattern")
        << "xbm:%d.xbm" << xbm << "5x3 1x1 dpi 0";
    QTest::newRow("Sun raster") << "sun.ras"
                                << B32(0x59a66a95) + B32(6) + B32(4) + B32(24) + B32(72) + B32(1) +
                                       B32(0) + B32(0) + QByteArray(72, '\x40')
                                << "6x4";
    QTest::newRow("PostScript is not handed to an interpreter")
        << "page.ps" << QByteArray("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n")
        << "not mine";
    QTest::newRow("SVG is not rendered")
        << "drawing.svg"
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>")
        << "not mine";
    QTest::newRow("plain text") << "readme.txt" << QByteArray("hello\n") << "not mine";
    QTest::newRow("empty file") << "nothing.xbm" << QByteArray() << "not mine";
    QTest::newRow("cut XBM header") << "cut.xbm" << xbm.left(20) << "unreadable";
}

void TestImageInfoLibraries::magick()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    const QString path = write(name, bytes);
    QVERIFY(!path.isEmpty());
    const auto src = Source::open(path.toStdString());
    QVERIFY(src);
    const QString got = describe(readWithMagick(path.toStdString(), *src));
    // A refused file may come back as "not mine" or as unreadable; either keeps it out.
    // Some coders leave the depth unset when they only ping: those rows give the size alone.
    if (expected == "not mine")
        QVERIFY2(got == "not mine" || got == "unreadable", qPrintable(got));
    else if (!expected.contains(' '))
        QCOMPARE(got.section(' ', 0, 0), expected);
    else
        QCOMPARE(got, expected);
}

// The first reads start LibRaw and ImageMagick; many threads doing so at once must see the
// same answers as one thread alone.
void TestImageInfoLibraries::concurrentReadsAgree()
{
    const QString fixtures = qEnvironmentVariable("QUARROW_FIXTURES");
    if (fixtures.isEmpty() || !QDir(fixtures + "/images/raw").exists())
        QSKIP("QUARROW_FIXTURES does not name a fixtures folder with images/raw");
    std::vector<std::string> files;
    for (const char *folder : {"/images/raw", "/images/other", "/images/heif"}) {
        const QDir dir(fixtures + folder);
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            files.push_back(dir.filePath(name).toStdString());
    }
    QVERIFY(!files.empty());
    constexpr int Threads = 4;
    std::vector<std::vector<quarrow::ImageProperties>> results(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            for (std::size_t i = 0; i < files.size(); ++i)
                results[t].push_back(quarrow::ReadImageProperties(files[(i + t) % files.size()]));
        });
    }
    for (std::thread &w : workers)
        w.join();
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto alone = quarrow::ReadImageProperties(files[i]);
        for (int t = 0; t < Threads; ++t) {
            const std::size_t at = (i + files.size() - t) % files.size();
            QVERIFY2(results[t][at] == alone, files[i].c_str());
        }
    }
}

QTEST_APPLESS_MAIN(TestImageInfoLibraries)
#include "tst_imageinfo_libraries.moc"
