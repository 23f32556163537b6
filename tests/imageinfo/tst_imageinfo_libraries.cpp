#include "fifowatchdog.h"
#include "fixtures.h"
#include "hangcheck.h"
#include "imageproperties.h"
#include "magickpixels.h"
#include "registry.h"
#include "testbytes.h"

#include <clocale>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <string_view>
#include <sys/stat.h>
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
    void initTestCase();
    void rawExtension_data();
    void rawExtension();
    void rawRefusesOtherContent_data();
    void rawRefusesOtherContent();
    void rawReadsTheFileAlreadyOpen_data();
    void rawReadsTheFileAlreadyOpen();
    void rawOrientation_data();
    void rawOrientation();
    void magick_data();
    void magick();
    void magickOwnLimitsUnderOpenPolicy();
    void heifMirrorAsTheDecoderShowsIt_data();
    void heifMirrorAsTheDecoderShowsIt();
    void heifPixelsWhateverTheMemoryHeld_data();
    void heifPixelsWhateverTheMemoryHeld();
    void noProgramRunsAndNoOtherFileIsOpened_data();
    void noProgramRunsAndNoOtherFileIsOpened();
    void concurrentReadsAgree();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir m_dir;
    QTemporaryDir m_policy;
};

// ImageMagick reads a policy from MAGICK_CONFIGURE_PATH before the system's, as a user's own
// policy would be: this one is wide open, so only our own limits bound what Magick++ does.
void TestImageInfoLibraries::initTestCase()
{
    // The programs read files in the locale their Qt application sets from the environment.
    std::setlocale(LC_ALL, "");
    QVERIFY(m_policy.isValid());
    QFile policy(m_policy.filePath("policy.xml"));
    QVERIFY(policy.open(QIODevice::WriteOnly));
    policy.write("<policymap>\n"
                 "  <policy domain=\"resource\" name=\"width\" value=\"1MP\"/>\n"
                 "  <policy domain=\"resource\" name=\"height\" value=\"1MP\"/>\n"
                 "  <policy domain=\"resource\" name=\"area\" value=\"100GP\"/>\n"
                 "  <policy domain=\"resource\" name=\"memory\" value=\"8GiB\"/>\n"
                 "  <policy domain=\"resource\" name=\"disk\" value=\"100GiB\"/>\n"
                 "</policymap>\n");
    policy.close();
    qputenv("MAGICK_CONFIGURE_PATH", QFile::encodeName(m_policy.path()));
}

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
    const auto r = readTier(Tier::Raw, *src, path.toStdString());
    QVERIFY2(!r || !r->valid, qPrintable(describe(r)));
}

void TestImageInfoLibraries::rawReadsTheFileAlreadyOpen_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Nikon NEF") << "raw/exiftool-Nikon.nef"
                               << "3039x2014 8x3 dpi 300";
    QTest::newRow("Panasonic RW2, DPI from its embedded JPEG") << "raw/exiftool-Panasonic.rw2"
                                                               << "3664x2754 8x3 dpi 180";
}

// LibRaw reads the file opened for the whole read: once the path names something else (here
// a text file; a pipe put there would block an open for good), the answer does not change.
void TestImageInfoLibraries::rawReadsTheFileAlreadyOpen()
{
    QFETCH(QString, fixture);
    QFETCH(QString, expected);
    const QString source = qEnvironmentVariable("QUARROW_FIXTURES") + "/images/" + fixture;
    if (!QFile::exists(source))
        QSKIP("QUARROW_FIXTURES does not hold the RAW fixtures");
    const QString path = m_dir.filePath("swapped" + fixture.mid(fixture.lastIndexOf('.')));
    QFile::remove(path);
    QVERIFY(QFile::copy(source, path));
    const std::string name = QFile::encodeName(path).toStdString();
    const auto src = Source::open(name);
    QVERIFY(src);
    QVERIFY(QFile::remove(path));
    QVERIFY(!write(QFileInfo(path).fileName(), "not a RAW file").isEmpty());
    QCOMPARE(describe(readTier(Tier::Raw, *src, name)), expected);
}

void TestImageInfoLibraries::rawOrientation_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("written"); // the EXIF orientation written over the file's; 0: none
    QTest::addColumn<int>("orientation");
    // All taken upright: LibRaw gives flip 0 (the CR2 has no raw data left to read). That is
    // orientation 1 where the file keeps an EXIF one, and none in the other containers.
    for (const char *name :
         {"CanonRaw.cr3", "DNG.dng", "Nikon.nef", "Panasonic.rw2", "PhaseOne.iiq"})
        QTest::newRow(name) << QString("raw/exiftool-") + name << 0 << 1;
    for (const char *name : {"CanonRaw.crw", "FujiFilm.raf", "KyoceraRaw.raw", "Minolta.mrw"})
        QTest::newRow(name) << QString("raw/exiftool-") + name << 0 << 0;
    QTest::newRow("Sigma.x3f") << "raw/exiftool-Sigma.x3f" << 0 << 0;
    const QString dng = "raw/exiftool-DNG.dng";
    QTest::newRow("DNG.dng turned 180") << dng << 3 << 3;
    QTest::newRow("DNG.dng turned 90 clockwise") << dng << 6 << 6;
    QTest::newRow("DNG.dng turned 90 counter-clockwise") << dng << 8 << 8;
    QTest::newRow("DNG.dng mirrored") << dng << 2 << 0;
}

// LibRaw's flip, carried across the module, is the orientation, the size staying as stored;
// the X3F reader gives none.
void TestImageInfoLibraries::rawOrientation()
{
    QFETCH(QString, fixture);
    QFETCH(int, written);
    QFETCH(int, orientation);
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/raw");
    const auto readRaw = [](const std::string &path) -> ProbeResult {
        const auto src = Source::open(path);
        return src ? readTier(Tier::Raw, *src, path) : std::nullopt;
    };
    const std::string original = QFile::encodeName(fixtures + "/images/" + fixture).toStdString();
    std::string path = original;
    if (written) {
        QFile file(fixtures + "/images/" + fixture);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        // The big-endian file's Orientation entry in IFD0: 274, SHORT, one value.
        const QByteArray entry = B16(274) + B16(3) + B32(1);
        QCOMPARE(bytes.count(entry + B16(1)), 1);
        bytes.replace(entry + B16(1), entry + B16(quint16(written)));
        path = QFile::encodeName(write("turned.dng", bytes)).toStdString();
    }
    const auto result = readRaw(path);
    QVERIFY2(result && result->valid, qPrintable(describe(result)));
    QCOMPARE(result->orientation, orientation);
    QCOMPARE(describe(result), describe(readRaw(original)));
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
    // ImageMagick knows a coder by its signature, else by the name's extension alone.
    const QByteArray sgi = B16(0x01da) + char(0) + char(1) + B16(2) + B16(6) + B16(4) + B16(1) +
                           B32(0) + B32(255) + QByteArray(492, '\0') + QByteArray(24, '\x40');
    QTest::newRow("SGI by its signature under a name that says nothing")
        << "picture.bin" << sgi << "6x4";
    const QByteArray mtv = "6 4\n" + QByteArray(72, '\x40');
    QTest::newRow("MTV, which has no signature, by its name") << "picture.mtv" << mtv << "6x4";
    QTest::newRow("MTV under a name that says nothing") << "picture.dat" << mtv << "not mine";
    QTest::newRow("PostScript is not handed to an interpreter")
        << "page.ps" << QByteArray("%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\nshowpage\n")
        << "not mine";
    QTest::newRow("SVG is not rendered")
        << "drawing.svg"
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>")
        << "not mine";
    QTest::newRow("MIFF whose header runs past 64 KiB")
        << "long.miff"
        << "id=ImageMagick\nclass=DirectClass columns=2 rows=2 depth=8\ncomment={" +
               QByteArray(70000, 'a') + "}\n\f\n:\x1a" + QByteArray(12, '\x7f')
        << "2x2 8x3 dpi 0";
    QTest::newRow("plain text") << "readme.txt" << QByteArray("hello\n") << "not mine";
    QTest::newRow("empty file") << "nothing.xbm" << QByteArray() << "not mine";
    QTest::newRow("cut XBM header") << "cut.xbm" << xbm.left(20) << "damaged";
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
    const QString got = describe(readWithMagick(*src, path.toStdString()));
    // A refused file may come back as "not mine" or as damaged; either keeps it out.
    // Some coders leave the depth unset when they only ping: those rows give the size alone.
    if (expected == "not mine")
        QVERIFY2(got == "not mine" || got == "damaged", qPrintable(got));
    else if (!expected.contains(' '))
        QCOMPARE(got.section(' ', 0, 0), expected);
    else
        QCOMPARE(got, expected);
}

// A GIMP canvas of 262144 x 262144 pixels in a few hundred bytes: our own limits (16K a side)
// refuse it at once although the policy in force would let ImageMagick work on it for minutes.
void TestImageInfoLibraries::magickOwnLimitsUnderOpenPolicy()
{
    const QByteArray layer = B32(262144) + B32(262144) + B32(0) + B32(2) + QByteArray("L\0", 2) +
                             B32(0) + B32(0) + B32(0) + B32(0);
    QByteArray xcf =
        QByteArray("gimp xcf file\0", 14) + B32(262144) + B32(262144) + B32(0) + B32(0) + B32(0);
    xcf += B32(quint32(xcf.size() + 12)) + B32(0) + B32(0) + layer;
    xcf.append(336 - xcf.size(), '\0');
    const std::string path = QFile::encodeName(write("huge.xcf", xcf)).toStdString();
    auto result = std::make_shared<ProbeResult>();
    const bool finished = hangcheck::finishesWithin(std::chrono::seconds(60), [path, result] {
        if (auto src = Source::open(path))
            *result = readWithMagick(*src, path);
    });
    QVERIFY2(finished, "Magick++ worked on the huge canvas");
    QVERIFY2(!*result || !(*result)->valid, qPrintable(describe(*result)));
}

namespace {

std::optional<DecodedPixels> decodeHeif(const QByteArray &bytes)
{
    return decodeWithMagick(
        std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()), bytes.size()), "heic",
        4096);
}

/** @p pixels flipped top to bottom, or left to right. */
DecodedPixels flipped(const DecodedPixels &pixels, bool topBottom)
{
    DecodedPixels out = pixels;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const int from = topBottom ? (pixels.height - 1 - y) * pixels.width + x
                                       : y * pixels.width + (pixels.width - 1 - x);
            std::copy_n(pixels.rgba.begin() + 4 * from, 4,
                        out.rgba.begin() + 4 * (y * pixels.width + x));
        }
    }
    return out;
}

/** How many samples of two pictures of the same size differ. */
qsizetype differentSamples(const DecodedPixels &a, const DecodedPixels &b)
{
    qsizetype count = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        count += a.rgba[i] != b.rgba[i];
    return count;
}

} // namespace

void TestImageInfoLibraries::heifMirrorAsTheDecoderShowsIt_data()
{
    QTest::addColumn<int>("axis");
    QTest::addColumn<int>("orientation");
    QTest::newRow("axis 0: top-bottom") << 0 << 4;
    QTest::newRow("axis 1: left-right") << 1 << 2;
}

// The fixture's primary item with an imir in place of its pixi (same size: the rest of the
// file stays where it was): the orientation the probe gives, applied to the picture as
// stored, is what the decoder used for thumbnails shows. (The fixture looks nearly the same
// mirrored left to right, but not top to bottom.)
void TestImageInfoLibraries::heifMirrorAsTheDecoderShowsIt()
{
    QFETCH(int, axis);
    QFETCH(int, orientation);
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/heif/rgb.heic");
    QFile file(fixtures + "/images/heif/rgb.heic");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const auto asStored = decodeHeif(stored);
    if (!asStored)
        QSKIP("the general decoder cannot decode HEIF on this system");
    QByteArray mirrored = stored;
    const qsizetype pixi = mirrored.indexOf("pixi");
    QVERIFY(pixi > 4 && mirrored.indexOf("pixi", pixi + 1) < 0);
    mirrored.replace(pixi, 4, "imir");
    mirrored[pixi + 4] = char(axis);

    const auto probed = probe(probeHeif, mirrored);
    QVERIFY2(probed && probed->valid, qPrintable(describe(probed)));
    QCOMPARE(probed->orientation, orientation);
    const auto shown = decodeHeif(mirrored);
    QVERIFY(shown);
    QCOMPARE(shown->width, asStored->width);
    QCOMPARE(shown->height, asStored->height);
    // Sample for sample: the decoder's chroma upsampling is symmetric, so mirroring before it
    // gives what mirroring after it would.
    const bool topBottom = orientation == 4;
    QCOMPARE(differentSamples(*shown, flipped(*asStored, topBottom)), 0);
    QVERIFY(differentSamples(*shown, flipped(*asStored, !topBottom)) > 0);
}

namespace {

/**
 * What the helper's general decoder made of @p path ("WIDTHxHEIGHT\n" and the RGBA samples)
 * with the C library filling each block it hands out with bytes made from @p perturb.
 */
QByteArray decodedInHelper(const QString &path, int maxSide, int perturb)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MALLOC_PERTURB_", QString::number(perturb));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(QUARROW_MODULE_HELPER, {"--pixels", QString::number(maxSide), path});
    if (!helper.waitForFinished(120000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() != 0)
        return {};
    return helper.readAllStandardOutput();
}

/** The index of the first pixel of @p decoded (as decodedInHelper gives it) not opaque, or -1. */
qsizetype firstTranslucentPixel(const QByteArray &decoded)
{
    const qsizetype samples = decoded.indexOf('\n') + 1;
    for (qsizetype alpha = samples + 3; alpha < decoded.size(); alpha += 4) {
        if (quint8(decoded[alpha]) != 0xff)
            return (alpha - samples) / 4;
    }
    return -1;
}

} // namespace

void TestImageInfoLibraries::heifPixelsWhateverTheMemoryHeld_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("maxSide");
    QTest::newRow("HEIC as stored") << "images/heif/rgb.heic" << 4096;
    QTest::newRow("HEIC scaled down") << "images/heif/rgb.heic" << 20;
    QTest::newRow("AVIF as stored") << "images/heif/rgb.avif" << 4096;
}

// The same file decoded in two processes whose fresh memory holds different bytes: the pixels
// are the same, and a picture without alpha is opaque, so nothing of them came from memory
// the decoder left unwritten.
void TestImageInfoLibraries::heifPixelsWhateverTheMemoryHeld()
{
    QFETCH(QString, fixture);
    QFETCH(int, maxSide);
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/heif");
    const QString path = fixtures + '/' + fixture;
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (!decodeHeif(file.readAll()))
        QSKIP("the general decoder cannot decode HEIF on this system");
    const QByteArray first = decodedInHelper(path, maxSide, 0x55);
    const QByteArray second = decodedInHelper(path, maxSide, 0xaa);
    QVERIFY2(!first.isEmpty() && !second.isEmpty(), "the helper decoded nothing");
    QCOMPARE(first.left(first.indexOf('\n')), second.left(second.indexOf('\n')));
    QCOMPARE(firstTranslucentPixel(first), -1);
    QCOMPARE(firstTranslucentPixel(second), -1);
    QVERIFY(first == second);
}

// Content for the coders left out of the allow-list, under image names: ImageMagick would
// hand it to an interpreter or renderer on PATH, or read the file it names. Stand-ins for
// those programs record any start; the named file is a pipe that records any open.
void TestImageInfoLibraries::noProgramRunsAndNoOtherFileIsOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray outside = QFile::encodeName(m_dir.filePath("outside.png"));
    QTest::newRow("PostScript") << "page.jpg"
                                << "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 10 10\n(" + outside +
                                       ") (r) file pop showpage\n";
    QTest::newRow("EPS") << "figure.png"
                         << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                                       "0 0 moveto 10 10 lineto stroke\n%%EOF\n");
    QTest::newRow("PDF") << "scan.tif"
                         << QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                       "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                       "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 10 10]>>"
                                       "endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    QTest::newRow("MVG under its own name")
        << "drawing.mvg"
        << "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 10,10 '" + outside +
               "'\npop graphic-context\n";
    QTest::newRow("MSL")
        << "script.bmp"
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image>\n<read filename=\"" + outside +
               "\"/>\n</image>\n";
    QTest::newRow("MSL under its own name")
        << "script.msl"
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image>\n<read filename=\"" + outside +
               "\"/>\n</image>\n";
    QTest::newRow("SVG") << "vector.webp"
                         << "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
                            "height=\"10\"><image xlink:href=\"" +
                                outside + "\" width=\"10\" height=\"10\"/></svg>\n";
}

void TestImageInfoLibraries::noProgramRunsAndNoOtherFileIsOpened()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString bin = m_dir.filePath("bin");
    const QString started = m_dir.filePath("started");
    QVERIFY(QDir(started).removeRecursively());
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(started));
    for (const char *program : {"gs", "inkscape", "rsvg-convert"}) {
        QFile script(bin + "/" + program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ntouch '" + QFile::encodeName(started) + "/" + program + "'\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner));
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);
    const QByteArray outside = QFile::encodeName(m_dir.filePath("outside.png"));
    QFile::remove(outside);
    QCOMPARE(::mkfifo(outside.constData(), 0600), 0);
    FifoWatchdog watchdog(outside, std::chrono::milliseconds(0));

    const QString file = write(name, bytes);
    QVERIFY(!file.isEmpty());
    const quarrow::ImageProperties p = quarrow::ReadImageProperties(file.toStdString());
    qputenv("PATH", path);
    // Only our own SVG probe may read one of them, from its root element alone.
    QVERIFY(!p.valid || std::string_view(p.format) == "SVG");
    QVERIFY2(!watchdog.opened(), "the file named inside was opened");
    QCOMPARE(QDir(started).entryList(QDir::Files), QStringList{});
}

// The first reads start LibRaw and ImageMagick; many threads doing so at once must see the
// same answers as one thread alone.
void TestImageInfoLibraries::concurrentReadsAgree()
{
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/manifest.tsv");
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
    // Agreement among invalid answers proves nothing: the files the manifest calls readable
    // must be read alone as valid.
    QFile manifest(fixtures + "/images/manifest.tsv");
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QSet<std::string> readable;
    while (!manifest.atEnd()) {
        const QList<QByteArray> cells = manifest.readLine().split('\t');
        if (cells.size() > 2 && cells[2] != "unreadable")
            readable.insert((fixtures + "/images/" + QString::fromUtf8(cells[0])).toStdString());
    }
    int readableRead = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const auto alone = quarrow::ReadImageProperties(files[i]);
        if (readable.contains(files[i])) {
            QVERIFY2(alone.valid, files[i].c_str());
            ++readableRead;
        }
        for (int t = 0; t < Threads; ++t) {
            const std::size_t at = (i + files.size() - t) % files.size();
            QVERIFY2(results[t][at] == alone, files[i].c_str());
        }
    }
    QVERIFY2(readableRead > 0, "the manifest names none of the files read");
}

QTEST_APPLESS_MAIN(TestImageInfoLibraries)
#include "tst_imageinfo_libraries.moc"
