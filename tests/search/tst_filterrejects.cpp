/*
 * Table-driven checks of how a filter row, a kind plus a "key=value;" parameter string, judges one
 * picture. Each _data function fills a table, and Qt Test runs the slot of the matching name once
 * per table row, where QFETCH reads the cells back. Most tests pass the row, the picture's
 * properties and its size in bytes to FilterRejects and compare the verdict; true means the
 * picture is filtered out. The last test asks a FilterTest directly what it needs. Properties are
 * built in memory, except for one small PNG that is written to disk and read back.
 */
#include "filterrejects.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow;

// Qt Test finds the tests as private slots and pairs each with its table by name, so a slot and
// its _data function must be renamed together.
class TestFilterRejects : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void judgesOneFile_data();
    void judgesOneFile();
    void sizesAsShown_data();
    void sizesAsShown();
    void judgesMegapixels_data();
    void judgesMegapixels();
    void judgesAspectRatio_data();
    void judgesAspectRatio();
    void judgesFormat_data();
    void judgesFormat();
    void unconvertibleParameterIsAnError();
    void rowsThatPassEverythingNeedNoProperties_data();
    void rowsThatPassEverythingNeedNoProperties();
};

namespace {

// The initialiser is positional: validity, width, height, bits per sample, samples per pixel, dpi.
// Reordering the numeric members of ImageProperties would still compile but feed wrong values to
// the tables. Format and orientation are not set here; tests that need them assign them
// afterwards.
ImageProperties image(int width, int height, int bits = 8, int samples = 3, int dpi = 72)
{
    return {true, width, height, bits, samples, dpi};
}

// Value-initialised, it stands for a file whose properties could not be read. The rows using it
// rely on a fresh ImageProperties being marked invalid.
const ImageProperties unreadable{};

// With valid set to false the format name stays, which models a file whose type was recognised
// although its image could not be read.
ImageProperties ofFormat(const char *format, bool valid = true)
{
    ImageProperties props = image(10, 10);
    props.format = format;
    props.valid = valid;
    return props;
}

/** The properties read from a 3x2 PNG file named "png.jpg", written in @p dir. */
ImageProperties pngNamedJpg(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("png.jpg"));
    QFile file(path);
    // On failure the result equals that of an unreadable file, so the row that asks for PNG and
    // expects a pass fails visibly.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(
        QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000030000000208020000001216f1"
                            "4d0000000b49444154789c6360c00400001400017dfe1eee0000000049454e44"
                            "ae426082"));
    // Closing flushes the buffered bytes. The reader opens the file by its path, so without this
    // it could find an empty or partial file.
    file.close();
    // encodeName turns the QString into the 8-bit form the platform uses for file names, so a
    // temporary path with non-ASCII characters still works.
    return ReadImageProperties(QFile::encodeName(path).toStdString());
}

} // namespace

void TestFilterRejects::judgesOneFile_data()
{
    // Column names and types must match the QFETCH calls in judgesOneFile; a mismatch shows up
    // only when the test runs, not when it is compiled.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<ImageProperties>("props");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("rejects");

    // Size in bytes for rows whose kind does not look at it; the file size rows give their own.
    const qint64 s = 5000;
    // Comparisons are strict.
    QTest::newRow("width larger than its own value")
        << "Width"
        << "Width1Cond=0;WidthCond=800;" << image(800, 10) << s << true;
    // Width1Cond holds the comparison, 0 for larger, 1 for smaller, 2 for equal, and WidthCond the
    // threshold. A row describes the pictures to keep, so 801 > 800 holds and the expected
    // rejection is false.
    QTest::newRow("width larger") << "Width"
                                  << "Width1Cond=0;WidthCond=800;" << image(801, 10) << s << false;
    QTest::newRow("width equals") << "Width"
                                  << "Width1Cond=2;WidthCond=800;" << image(800, 10) << s << false;
    QTest::newRow("width smaller than its own value")
        << "Width"
        << "Width1Cond=1;WidthCond=800;" << image(800, 10) << s << true;
    // The width of 5000 is a decoy. If it were compared instead of the height, this row and the
    // next would both give the opposite result.
    QTest::newRow("height smaller")
        << "Height"
        << "Height1Cond=1;HeightCond=600;" << image(5000, 599) << s << false;
    QTest::newRow("height looks at the height")
        << "Height"
        << "Height1Cond=0;HeightCond=600;" << image(5000, 600) << s << true;

    // Width and height: sides are interchangeable.
    const QString whEq = "WidthHeightCond=2;WidthCond=800;HeightCond=600;";
    QTest::newRow("wh equals") << "WidthHeight" << whEq << image(800, 600) << s << false;
    QTest::newRow("wh equals turned") << "WidthHeight" << whEq << image(600, 800) << s << false;
    // Equality has to hold for both sides: 800 matches, 601 against 600 does not.
    QTest::newRow("wh equals one side off")
        << "WidthHeight" << whEq << image(800, 601) << s << true;
    const QString whGt = "WidthHeightCond=0;WidthCond=800;HeightCond=600;";
    QTest::newRow("wh larger") << "WidthHeight" << whGt << image(1000, 700) << s << false;
    QTest::newRow("wh larger turned") << "WidthHeight" << whGt << image(700, 1000) << s << false;
    // Both sides must be larger: 1000 > 800 holds, but 600 > 600 does not.
    QTest::newRow("wh larger short side equal")
        << "WidthHeight" << whGt << image(1000, 600) << s << true;
    // Compared as written, the height fails with 700 > 800. The row passes because the long side
    // is held against the larger threshold, 1000 > 800, and the short side against the smaller,
    // 700 > 600.
    QTest::newRow("wh larger thresholds turned")
        << "WidthHeight"
        << "WidthHeightCond=0;WidthCond=600;HeightCond=800;" << image(1000, 700) << s << false;
    QTest::newRow("wh larger than the long side only")
        << "WidthHeight" << whGt << image(900, 500) << s << true;
    const QString whLt = "WidthHeightCond=1;WidthCond=800;HeightCond=600;";
    QTest::newRow("wh smaller") << "WidthHeight" << whLt << image(799, 599) << s << false;
    // One side at its threshold is enough to reject: 799 < 800 holds, 600 < 600 does not.
    QTest::newRow("wh smaller short side equal")
        << "WidthHeight" << whLt << image(799, 600) << s << true;
    QTest::newRow("wh smaller turned") << "WidthHeight" << whLt << image(599, 799) << s << false;

    // Orientation: a square passes both.
    QTest::newRow("square landscape") << "LandscapePortrait"
                                      << "Orientation=0;" << image(500, 500) << s << false;
    QTest::newRow("square portrait") << "LandscapePortrait"
                                     << "Orientation=1;" << image(500, 500) << s << false;
    QTest::newRow("portrait is not landscape") << "LandscapePortrait"
                                               << "Orientation=0;" << image(400, 500) << s << true;
    QTest::newRow("landscape is not portrait") << "LandscapePortrait"
                                               << "Orientation=1;" << image(500, 400) << s << true;
    // Only codes 0 and 1 select an orientation; with another code the row filters nothing.
    QTest::newRow("orientation code 2 passes") << "LandscapePortrait"
                                               << "Orientation=2;" << image(500, 400) << s << false;

    // Colour: bits per pixel = samples x bits.
    QTest::newRow("rgba is 32") << "ColorFormat"
                                << "Color=0;" << image(1, 1, 8, 4) << s << false;
    QTest::newRow("rgb is 24") << "ColorFormat"
                               << "Color=1;" << image(1, 1, 8, 3) << s << false;
    QTest::newRow("rgb is not 32") << "ColorFormat"
                                   << "Color=0;" << image(1, 1, 8, 3) << s << true;
    QTest::newRow("grey is 256 colours") << "ColorFormat"
                                         << "Color=2;" << image(1, 1, 8, 1) << s << false;
    // The product must match, not just the single channel: 16 bits x 1 sample is 16 bits per
    // pixel, while code 2 asks for 8.
    QTest::newRow("16-bit grey is not 256 colours")
        << "ColorFormat"
        << "Color=2;" << image(1, 1, 16, 1) << s << true;
    QTest::newRow("monochrome") << "ColorFormat"
                                << "Color=3;" << image(1, 1, 1, 1) << s << false;
    // Codes 0 to 3 ask for exactly 32, 24, 8 and 1 bits per pixel. A depth of 4 is none of these,
    // so it must fail under each code rather than fall into the nearest one.
    for (int code = 0; code <= 3; ++code) {
        QTest::addRow("4 bpp fails code %d", code)
            << "ColorFormat" << QString("Color=%1;").arg(code) << image(1, 1, 4, 1) << s << true;
    }
    QTest::newRow("48-bit fails true colour") << "ColorFormat"
                                              << "Color=1;" << image(1, 1, 16, 3) << s << true;
    // The same 4-bit picture that codes 0 to 3 reject passes here, because an unknown code
    // switches the row off.
    QTest::newRow("colour code 7 passes") << "ColorFormat"
                                          << "Color=7;" << image(1, 1, 4, 1) << s << false;

    // File size in kB, rounded up.
    const QString kbEq1 = "FileSizeCond=2;FileSizeVal=1;";
    QTest::newRow("1 byte is 1 kB") << "FileSize" << kbEq1 << image(1, 1) << qint64(1) << false;
    QTest::newRow("1024 bytes are 1 kB")
        << "FileSize" << kbEq1 << image(1, 1) << qint64(1024) << false;
    QTest::newRow("1025 bytes are 2 kB")
        << "FileSize" << kbEq1 << image(1, 1) << qint64(1025) << true;
    // Rounding up leaves 0 at 0, so an empty file is not equal to 1 kB, though the next row finds
    // it smaller than 1 kB.
    QTest::newRow("empty file is 0 kB") << "FileSize" << kbEq1 << image(1, 1) << qint64(0) << true;
    QTest::newRow("empty file smaller than 1 kB")
        << "FileSize"
        << "FileSizeCond=1;FileSizeVal=1;" << image(1, 1) << qint64(0) << false;
    // 5000 / 1024 is about 4.9 and rounds up to 5 kB, which is larger than 4 but not larger than
    // the 5 of the next row. The size comes from the caller, so an unreadable image does not
    // matter for this kind.
    QTest::newRow("size judged when unreadable")
        << "FileSize"
        << "FileSizeCond=0;FileSizeVal=4;" << unreadable << qint64(5000) << false;
    QTest::newRow("size judged when unreadable, too small")
        << "FileSize"
        << "FileSizeCond=0;FileSizeVal=5;" << unreadable << qint64(5000) << true;
    // 3 TiB are 3221225472 kB, above the largest 32-bit threshold. Narrowed to a 32-bit int the
    // count would turn negative and the file would be rejected. The qint64 on the first factor
    // keeps the whole product here in 64 bits.
    QTest::newRow("files beyond 2 TiB") << "FileSize"
                                        << "FileSizeCond=0;FileSizeVal=2147483647;" << unreadable
                                        << qint64(3) * 1024 * 1024 * 1024 * 1024 << false;

    // Resolution: 0 or 1 dpi count as 96.
    const QString dpiEq96 = "ResolutCond=2;ResolutVal=96;";
    QTest::newRow("no dpi is 96") << "Resolution" << dpiEq96 << image(1, 1, 8, 3, 0) << s << false;
    QTest::newRow("1 dpi is 96") << "Resolution" << dpiEq96 << image(1, 1, 8, 3, 1) << s << false;
    // The replacement stops at 1: a value of 2 is taken literally and so differs from 96.
    QTest::newRow("2 dpi is 2") << "Resolution" << dpiEq96 << image(1, 1, 8, 3, 2) << s << true;
    QTest::newRow("no dpi larger than 95")
        << "Resolution"
        << "ResolutCond=0;ResolutVal=95;" << image(1, 1, 8, 3, 0) << s << false;
    QTest::newRow("300 dpi not smaller than 300")
        << "Resolution"
        << "ResolutCond=1;ResolutVal=300;" << image(1, 1, 8, 3, 300) << s << true;

    // Files the reader could not interpret fail every row that needs their properties.
    QTest::newRow("unreadable width")
        << "Width"
        << "Width1Cond=1;WidthCond=100000;" << unreadable << s << true;
    QTest::newRow("unreadable orientation") << "LandscapePortrait"
                                            << "Orientation=0;" << unreadable << s << true;
    // Validity has to be tested before the values. A dpi of 0 would count as 96 and match this
    // row, just as sides of 0 would pass for a square above and for smaller than 9 below.
    QTest::newRow("unreadable resolution")
        << "Resolution"
        << "ResolutCond=2;ResolutVal=96;" << unreadable << s << true;
    QTest::newRow("unreadable wh smaller")
        << "WidthHeight"
        << "WidthHeightCond=1;WidthCond=9;HeightCond=9;" << unreadable << s << true;

    // Rows that pass every file.
    QTest::newRow("lower-case keyword")
        << "width"
        << "Width1Cond=0;WidthCond=800;" << image(10, 10) << s << false;
    // A row that passes everything does so before the file's validity is considered, so even an
    // unreadable file is kept.
    QTest::newRow("unknown keyword, unreadable file") << "Depth"
                                                      << "" << unreadable << s << false;
    // 10 is not larger than 800, so a code outside 0 to 2 must not be treated as one of the known
    // comparisons; it turns the row off.
    QTest::newRow("condition 3") << "Width"
                                 << "Width1Cond=3;WidthCond=800;" << image(10, 10) << s << false;
    QTest::newRow("condition -1") << "Width"
                                  << "Width1Cond=-1;WidthCond=800;" << image(10, 10) << s << false;
    QTest::newRow("missing threshold") << "Width"
                                       << "Width1Cond=0;" << image(10, 10) << s << false;
    QTest::newRow("missing threshold, unreadable file")
        << "Width"
        << "Width1Cond=0;" << unreadable << s << false;
    // Each kind looks up its own keys. For Width these two are absent, which counts as a missing
    // condition and threshold, and the row passes.
    QTest::newRow("keys of another kind")
        << "Width"
        << "Height1Cond=0;HeightCond=800;" << image(10, 10) << s << false;
}

void TestFilterRejects::judgesOneFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QFETCH(ImageProperties, props);
    QFETCH(qint64, size);
    QFETCH(bool, rejects);
    const FilterJudgement judgement = FilterRejects({kind, params}, props, size);
    // Checked first, so that a row whose parameters could not be read is not mistaken for a
    // verdict. QVERIFY leaves the function when it fails.
    QVERIFY(!judgement.error);
    QCOMPARE(judgement.rejects, rejects);
}

void TestFilterRejects::sizesAsShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<int>("orientation");
    // Each row carries two verdicts on the same photo: one for the sides as displayed after
    // applying the orientation, one for the sides as stored in the file.
    QTest::addColumn<bool>("rejectsShown");
    QTest::addColumn<bool>("rejectsStored");

    // A 4000 x 3000 photo; orientations 5 to 8 show it 3000 x 4000.
    const QString landscape = "Orientation=0;";
    const QString portrait = "Orientation=1;";
    QTest::newRow("turned photo is portrait")
        << "LandscapePortrait" << portrait << 6 << false << true;
    QTest::newRow("turned photo is not landscape")
        << "LandscapePortrait" << landscape << 8 << true << false;
    QTest::newRow("mirrored and turned photo is portrait")
        << "LandscapePortrait" << portrait << 5 << false << true;
    QTest::newRow("upside-down photo stays landscape")
        << "LandscapePortrait" << landscape << 3 << false << false;
    // Orientation 0 means no turn, so the photo remains 4000 x 3000 on either basis and fails the
    // portrait row twice.
    QTest::newRow("no orientation stays landscape")
        << "LandscapePortrait" << portrait << 0 << true << true;
    // 2 and 4 mirror, 3 turns half: the sides stay; 5 to 8 swap them.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // This is also the expected verdict on the shown sides: once swapped to 3000 x 4000 the
        // photo is no longer landscape. The stored sides stay 4000 x 3000, hence the constant
        // false.
        const bool swapped = orientation >= 5;
        QTest::addRow("landscape photo in orientation %d", orientation)
            << "LandscapePortrait" << landscape << orientation << swapped << false;
    }
    QTest::newRow("width of the turned photo")
        << "Width"
        << "Width1Cond=2;WidthCond=3000;" << 7 << false << true;
    // 3500 lies between the two sides, so the verdict reveals which one was used: 4000 as shown
    // passes, 3000 as stored does not.
    QTest::newRow("height of the turned photo")
        << "Height"
        << "Height1Cond=0;HeightCond=3500;" << 6 << false << true;
    // The sides are interchangeable for this kind, so turning changes nothing.
    QTest::newRow("both sides of the turned photo")
        << "WidthHeight"
        << "WidthHeightCond=2;WidthCond=4000;HeightCond=3000;" << 6 << false << false;
}

void TestFilterRejects::sizesAsShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QFETCH(int, orientation);
    QFETCH(bool, rejectsShown);
    QFETCH(bool, rejectsStored);
    ImageProperties photo = image(4000, 3000);
    photo.orientation = orientation;
    // Leaving out the basis is deliberate: the call also pins down that the shown sides are the
    // default. Orientation matters only in this comparison, not in the next.
    QCOMPARE(FilterRejects({kind, params}, photo, 1).rejects, rejectsShown);
    QCOMPARE(FilterRejects({kind, params}, photo, 1, SizeBasis::Stored).rejects, rejectsStored);
}

void TestFilterRejects::judgesMegapixels_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<ImageProperties>("props");
    QTest::addColumn<bool>("rejects");

    // The threshold is in tenths of a megapixel, and a megapixel is 1000000 pixels: 20 stands for
    // 2000000 pixels, one unit for 100000.
    const QString gt2 = "MegapixelsCond=0;MegapixelsVal=20;";
    const QString lt2 = "MegapixelsCond=1;MegapixelsVal=20;";
    const QString eq2 = "MegapixelsCond=2;MegapixelsVal=20;";
    QTest::newRow("larger, exactly 2 MP") << gt2 << image(2000, 1000) << true;
    QTest::newRow("larger, one pixel more") << gt2 << image(2000001, 1) << false;
    // 1920 x 1080 is 2073600 pixels and so larger than 2 MP; 1280 x 720 in the next row is only
    // 921600.
    QTest::newRow("larger, 1920x1080") << gt2 << image(1920, 1080) << false;
    QTest::newRow("larger, 1280x720") << gt2 << image(1280, 720) << true;
    QTest::newRow("smaller, exactly 2 MP") << lt2 << image(1000, 2000) << true;
    QTest::newRow("smaller, one row less") << lt2 << image(1000, 1999) << false;
    QTest::newRow("equals, exactly 2 MP") << eq2 << image(1000, 2000) << false;
    // Pixel counts are compared exactly. Rounding to tenths first would turn 2000001 pixels into
    // 2.0 MP and wrongly make them equal.
    QTest::newRow("equals, 2.0000001 MP") << eq2 << image(2000001, 1) << true;
    QTest::newRow("tenths: 2.5 MP larger than 2.4")
        << "MegapixelsCond=0;MegapixelsVal=24;" << image(2500, 1000) << false;
    // Both sides near the int limit: the product needs 64 bits.
    QTest::newRow("huge image is larger than 2 MP") << gt2 << image(100000, 100000) << false;
    // The threshold becomes 2147483647 x 100000 pixels, about 2.1e14, so it needs 64 bits as well.
    // The picture's roughly 4.6e18 pixels still fit a signed 64-bit integer.
    QTest::newRow("huge threshold")
        << "MegapixelsCond=0;MegapixelsVal=2147483647;" << image(2147483647, 2147483647) << false;
    QTest::newRow("unreadable") << gt2 << unreadable << true;
    // A pixel count of 0 would be below 2 MP, so the rejection has to come from the validity check
    // and not from the comparison.
    QTest::newRow("unreadable, smaller than 0") << lt2 << unreadable << true;
    QTest::newRow("condition 3 passes")
        << "MegapixelsCond=3;MegapixelsVal=20;" << unreadable << false;
}

void TestFilterRejects::judgesMegapixels()
{
    QFETCH(QString, params);
    QFETCH(ImageProperties, props);
    QFETCH(bool, rejects);
    const FilterJudgement judgement = FilterRejects({"Megapixels", params}, props, 1000);
    QVERIFY(!judgement.error);
    QCOMPARE(judgement.rejects, rejects);
}

void TestFilterRejects::judgesAspectRatio_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<ImageProperties>("props");
    QTest::addColumn<bool>("rejects");

    // AspectTol is a percentage of the wanted ratio. Ratios are taken as long side to short side,
    // so neither the picture's orientation nor the order of AspectW and AspectH matters.
    const QString eq169 = "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;";
    const QString gt32 = "AspectCond=0;AspectW=3;AspectH=2;AspectTol=1;";
    const QString lt43 = "AspectCond=1;AspectW=4;AspectH=3;AspectTol=1;";
    QTest::newRow("16:9 equals 1920x1080") << eq169 << image(1920, 1080) << false;
    QTest::newRow("16:9 equals 1080x1920") << eq169 << image(1080, 1920) << false;
    QTest::newRow("9:16 written turned")
        << "AspectCond=2;AspectW=9;AspectH=16;AspectTol=1;" << image(1920, 1080) << false;
    // 1920 / 1200 is 1.6, well below the lower edge of 16/9 less 1%, about 1.76.
    QTest::newRow("16:10 is not 16:9") << eq169 << image(1920, 1200) << true;
    // 16/9 plus 1% is 1.79556: 1600x892 (1.79372) is within it, 1600x891 (1.79574) beyond.
    QTest::newRow("equals, inside the tolerance") << eq169 << image(1600, 892) << false;
    QTest::newRow("equals, beyond the tolerance") << eq169 << image(1600, 891) << true;
    // 200:100 against 2:1 with 5%: 210 is exactly at the edge, 211 beyond it.
    const QString eq21 = "AspectCond=2;AspectW=2;AspectH=1;AspectTol=5;";
    const QString gt21 = "AspectCond=0;AspectW=2;AspectH=1;AspectTol=5;";
    const QString lt21 = "AspectCond=1;AspectW=2;AspectH=1;AspectTol=5;";
    // The edge belongs to equals: 2 x 1.05 is exactly 2.1. A rounding error in the ratio could tip
    // this row, so it guards the precision of the calculation.
    QTest::newRow("equals, exactly at the tolerance") << eq21 << image(210, 100) << false;
    QTest::newRow("equals, exactly at the lower tolerance") << eq21 << image(190, 100) << false;
    // Larger starts only past the tolerance, so a ratio on the edge counts as equal and not also
    // as larger. The lower edge works alike: 1.9 is equal, 1.89 is smaller.
    QTest::newRow("larger, exactly at the tolerance") << gt21 << image(210, 100) << true;
    QTest::newRow("larger, beyond the tolerance") << gt21 << image(211, 100) << false;
    QTest::newRow("smaller, exactly at the tolerance") << lt21 << image(100, 190) << true;
    QTest::newRow("smaller, beyond the tolerance") << lt21 << image(100, 189) << false;
    QTest::newRow("tolerance 0 equals exactly")
        << "AspectCond=2;AspectW=2;AspectH=1;AspectTol=0;" << image(200, 100) << false;
    QTest::newRow("tolerance 0 one pixel off")
        << "AspectCond=2;AspectW=2;AspectH=1;AspectTol=0;" << image(201, 100) << true;
    // 1.778 has to exceed 3:2 plus 1%, which is 1.515; the 1.6 of the next row does too.
    QTest::newRow("16:9 larger than 3:2") << gt32 << image(1920, 1080) << false;
    QTest::newRow("16:10 larger than 3:2") << gt32 << image(1200, 1920) << false;
    QTest::newRow("3:2 not larger than 3:2") << gt32 << image(3000, 2000) << true;
    QTest::newRow("square smaller than 4:3") << lt43 << image(800, 800) << false;
    QTest::newRow("16:9 not smaller than 4:3") << lt43 << image(1920, 1080) << true;
    // A tolerance of 100% doubles the wanted ratio to 200000, which 2147483647:1 still exceeds.
    // Products of such sides, ratios and percentages do not fit 32 bits.
    QTest::newRow("largest sides and ratio")
        << "AspectCond=0;AspectW=100000;AspectH=1;AspectTol=100;" << image(2147483647, 1) << false;
    // The picture is marked valid, yet with a side of 0 there is nothing to divide by, so it is
    // rejected instead of compared.
    QTest::newRow("no pixels has no ratio") << lt43 << image(0, 800) << true;
    QTest::newRow("unreadable") << eq169 << unreadable << true;
    QTest::newRow("unreadable, smaller") << lt43 << unreadable << true;
    // A zero in the row's own ratio is treated differently from a zero side in the picture: the
    // row is unusable and passes every file, even an unreadable one.
    QTest::newRow("side 0 passes")
        << "AspectCond=2;AspectW=16;AspectH=0;AspectTol=1;" << unreadable << false;
    QTest::newRow("tolerance 101 passes")
        << "AspectCond=2;AspectW=16;AspectH=9;AspectTol=101;" << unreadable << false;
    QTest::newRow("missing tolerance passes")
        << "AspectCond=2;AspectW=16;AspectH=9;" << unreadable << false;
}

void TestFilterRejects::judgesAspectRatio()
{
    QFETCH(QString, params);
    QFETCH(ImageProperties, props);
    QFETCH(bool, rejects);
    const FilterJudgement judgement = FilterRejects({"AspectRatio", params}, props, 1000);
    QVERIFY(!judgement.error);
    QCOMPARE(judgement.rejects, rejects);
}

void TestFilterRejects::judgesFormat_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<ImageProperties>("props");
    QTest::addColumn<bool>("rejects");

    QTest::newRow("same name") << "Formats=PNG;" << ofFormat("PNG") << false;
    QTest::newRow("other format") << "Formats=PNG;" << ofFormat("JPEG") << true;
    QTest::newRow("case ignored") << "Formats=jpeg 2000;" << ofFormat("JPEG 2000") << false;
    // Matching on the beginning of the name would let JPEG 2000 through a row that asks for JPEG.
    QTest::newRow("a name is whole, not a prefix")
        << "Formats=JPEG;" << ofFormat("JPEG 2000") << true;
    // Names are separated by commas, trimmed and compared without regard to case, so " webp"
    // matches WebP.
    QTest::newRow("several names, spaces around")
        << "Formats=JPEG , webp,GIF;" << ofFormat("WebP") << false;
    QTest::newRow("decoder's coder") << "Formats=PNG,xcf;" << ofFormat("XCF") << false;
    // A name that matches no known format must stay in the list. Dropping it would leave the list
    // empty, and an empty list lets every file pass.
    QTest::newRow("unknown name kept") << "Formats=QOI;" << ofFormat("PNG") << true;
    static const QTemporaryDir dir;
    // The format comes from the file's content, not its extension. Each call writes the file anew
    // and reads it at once, so the table holds only the resulting properties.
    QTest::newRow("PNG named .jpg, asked for PNG") << "Formats=PNG;" << pngNamedJpg(dir) << false;
    QTest::newRow("PNG named .jpg, asked for JPEG") << "Formats=JPEG;" << pngNamedJpg(dir) << true;
    QTest::newRow("no format found") << "Formats=PNG;" << unreadable << true;
    // A matching name is not enough: the image must also have been readable.
    QTest::newRow("format found, image damaged")
        << "Formats=PNG;" << ofFormat("PNG", false) << true;
    QTest::newRow("empty list passes") << "Formats=;" << unreadable << false;
    // After trimming, no name is left, so this behaves like the empty list above.
    QTest::newRow("only blanks pass") << "Formats= , ,;" << ofFormat("PNG") << false;
    // The kind is called Format but its key is Formats; with the singular key no list is found and
    // the row passes even a JPEG.
    QTest::newRow("missing key passes") << "Format=PNG;" << ofFormat("JPEG") << false;
}

void TestFilterRejects::judgesFormat()
{
    QFETCH(QString, params);
    QFETCH(ImageProperties, props);
    QFETCH(bool, rejects);
    const FilterJudgement judgement = FilterRejects({"Format", params}, props, 1000);
    QVERIFY(!judgement.error);
    QCOMPARE(judgement.rejects, rejects);
}

void TestFilterRejects::unconvertibleParameterIsAnError()
{
    // The threshold contains two letters O instead of zeros. Such a value is reported as an error,
    // unlike a missing or out-of-range one, which makes the row pass everything.
    const FilterJudgement judgement =
        FilterRejects({"Width", "Width1Cond=0;WidthCond=8OO;"}, image(1000, 1000), 10);
    QVERIFY(judgement.error);
    QCOMPARE(judgement.error->message(), "'8OO' is not a valid integer value");
    // The error comes from reading the row, whatever the file looks like.
    QVERIFY(FilterRejects({"FileSize", "FileSizeCond=x;FileSizeVal=1;"}, unreadable, 0).error);
    // For an unknown kind the parameters are not converted, so the same bad value causes no error.
    QVERIFY(!FilterRejects({"Sizes", "FileSizeCond=x;"}, unreadable, 0).error);
}

void TestFilterRejects::rowsThatPassEverythingNeedNoProperties_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<bool>("passesEverything");
    QTest::addColumn<bool>("needsProperties");

    QTest::newRow("width") << "Width"
                           << "Width1Cond=0;WidthCond=1;" << false << true;
    // A file size row does filter, but judges by the byte count alone, so it needs no image
    // properties.
    QTest::newRow("file size") << "FileSize"
                               << "FileSizeCond=0;FileSizeVal=1;" << false << false;
    QTest::newRow("unknown kind") << "Colour"
                                  << "Color=1;" << true << false;
    QTest::newRow("colour code out of range") << "ColorFormat"
                                              << "Color=4;" << true << false;
    QTest::newRow("orientation out of range") << "LandscapePortrait"
                                              << "Orientation=-1;" << true << false;
    // HeightCond is the threshold; the comparison, Height1Cond, is what is missing here.
    QTest::newRow("missing key") << "Height"
                                 << "HeightCond=1;" << true << false;
    QTest::newRow("format") << "Format"
                            << "Formats=PNG;" << false << true;
    QTest::newRow("no format named") << "Format"
                                     << "Formats=;" << true << false;
}

void TestFilterRejects::rowsThatPassEverythingNeedNoProperties()
{
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QFETCH(bool, passesEverything);
    QFETCH(bool, needsProperties);
    // The test object is built from the row alone, without a file, so a caller can ask both
    // questions before deciding whether to open an image. Where a row passes everything, the table
    // expects that no properties are needed.
    const FilterTest test({kind, params});
    QCOMPARE(test.passesEverything(), passesEverything);
    QCOMPARE(test.needsProperties(), needsProperties);
}

// Generates a main function without an application object, as nothing here needs an event loop.
// The moc file is included afterwards because the Q_OBJECT class is defined in this source file
// and moc's code needs the full definition.
QTEST_APPLESS_MAIN(TestFilterRejects)
#include "tst_filterrejects.moc"
