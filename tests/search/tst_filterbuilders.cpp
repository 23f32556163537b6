/*
 * Checks the functions that build filter rows, the check that explains a row to the user and the
 * filter that applies it, and holds them against each other. A row is a kind plus a parameter
 * string of key=value pairs, each closed by a semicolon. The outcomes kept apart are warnings for
 * a row that lets every file through, notes for odd format names in a working row, and an error
 * for a value that cannot be read. Each data function feeds the test function of the same name.
 */
#include "filterbuilders.h"
#include "filtercheck.h"
#include "filterkind.h"
#include "filterrejects.h"

#include <QTest>

using namespace quarrow;

// Test columns and QFETCH go through Qt's meta-type system, so the type is declared to it. The
// macro belongs at global scope, which is why the name is qualified.
Q_DECLARE_METATYPE(quarrow::FilterEntry)

class TestFilterBuilders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildersWriteTheDialogRows_data();
    void buildersWriteTheDialogRows();
    void fileSizeCountsStartedKilobytes_data();
    void fileSizeCountsStartedKilobytes();
    void colorFormatCodesFollowTheDepths();
    void formatChoicesAreEachNameOnce();
    void checkExplainsRowsThatPassEverything_data();
    void checkExplainsRowsThatPassEverything();
    void checkNotesUnknownFormatNames_data();
    void checkNotesUnknownFormatNames();
    void checkNamesTheKeyOfABadValue_data();
    void checkNamesTheKeyOfABadValue();
};

void TestFilterBuilders::buildersWriteTheDialogRows_data()
{
    QTest::addColumn<FilterEntry>("built");
    // The rows below pass plain literals for these columns. QTestData stores a const char * as a
    // QString, so the columns have to be declared as QString to match.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");

    // The kind and parameter string each dialog's OK handler adds for the same values.
    QTest::newRow("width and height") << WidthHeightRow(0, 800, 600) << "WidthHeight"
                                      << "WidthHeightCond=0;WidthCond=800;HeightCond=600;";
    QTest::newRow("width, dialog defaults") << WidthRow(0, 100) << "Width"
                                            << "Width1Cond=0;WidthCond=100;";
    // The builder writes -1 as it stands instead of moving it to a valid code, so the row keeps
    // the fact that no condition was picked.
    QTest::newRow("width, nothing chosen") << WidthRow(-1, 640) << "Width"
                                           << "Width1Cond=-1;WidthCond=640;";
    QTest::newRow("height") << HeightRow(2, 32) << "Height"
                            << "Height1Cond=2;HeightCond=32;";
    QTest::newRow("landscape") << LandscapePortraitRow(false) << "LandscapePortrait"
                               << "Orientation=0;";
    QTest::newRow("portrait") << LandscapePortraitRow(true) << "LandscapePortrait"
                              << "Orientation=1;";
    QTest::newRow("colour, 24 bits") << ColorFormatRow(1) << "ColorFormat"
                                     << "Color=1;";
    QTest::newRow("colour, none chosen") << ColorFormatRow(-1) << "ColorFormat"
                                         << "Color=-1;";
    QTest::newRow("file size") << FileSizeRow(1, 100) << "FileSize"
                               << "FileSizeCond=1;FileSizeVal=100;";
    QTest::newRow("resolution, negative") << ResolutionRow(0, -200) << "Resolution"
                                          << "ResolutCond=0;ResolutVal=-200;";
    QTest::newRow("megapixels") << MegapixelsRow(0, 125) << "Megapixels"
                                << "MegapixelsCond=0;MegapixelsVal=125;";
    QTest::newRow("aspect ratio") << AspectRatioRow(2, 16, 9, 1) << "AspectRatio"
                                  << "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;";
    // The sides 2 and 3 come out as AspectW=3 and AspectH=2, larger first, while 16 and 9 above
    // keep their order. The condition and the tolerance are not touched by the swap.
    QTest::newRow("aspect ratio, written turned")
        << AspectRatioRow(1, 2, 3, 0) << "AspectRatio"
        << "AspectCond=1;AspectW=3;AspectH=2;AspectTol=0;";
    QTest::newRow("formats") << FormatRow({"JPEG", "JPEG 2000", "XCF"}) << "Format"
                             << "Formats=JPEG,JPEG 2000,XCF;";
}

void TestFilterBuilders::buildersWriteTheDialogRows()
{
    QFETCH(FilterEntry, built);
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QCOMPARE(built.kind, kind);
    QCOMPARE(built.params, params);
    // This holds in both directions: a row that filters must bring no warning, and a row that
    // passes every file must bring at least one.
    QVERIFY(CheckFilterRow(built).warnings.isEmpty() == !FilterTest(built).passesEverything());
}

void TestFilterBuilders::fileSizeCountsStartedKilobytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("kB");

    QTest::newRow("empty") << qint64(0) << qint64(0);
    QTest::newRow("one byte") << qint64(1) << qint64(1);
    QTest::newRow("1024 bytes") << qint64(1024) << qint64(1);
    QTest::newRow("1025 bytes") << qint64(1025) << qint64(2);
    // The cast comes before the shift because 5 << 30 does not fit a 32-bit int. The extra byte
    // starts one more kilobyte: 5242880 full ones become 5242881.
    QTest::newRow("5 GiB and a byte") << (qint64(5) << 30) + 1 << (qint64(5) << 20) + 1;
}

void TestFilterBuilders::fileSizeCountsStartedKilobytes()
{
    QFETCH(qint64, bytes);
    QFETCH(qint64, kB);
    // Sizes round up to units of 1024 bytes, so 1025 gives 2 while 0 stays 0. The filter takes its
    // threshold as an int, hence the guard below; even the largest row, 5242881 kB, is within it.
    QCOMPARE(FileSizeKb(bytes), kB);
    // The filter itself counts the same way: "Equals kB" keeps exactly this size.
    if (kB <= std::numeric_limits<int>::max())
        QVERIFY(!FilterRejects(FileSizeRow(EqualTo, int(kB)), {}, bytes).rejects);
}

void TestFilterBuilders::colorFormatCodesFollowTheDepths()
{
    // Going from code to depth and back must return the same code, which also proves that no two
    // codes share a depth.
    for (int code = 0; code <= HighestFilterCode(FilterKind::ColorFormat); ++code)
        QCOMPARE(ColorFormatCode(ColorFormatBitsPerPixel(code)), code);
    // A depth that no code stands for must give a result that tests as false, not the nearest
    // code.
    QVERIFY(!ColorFormatCode(16));
    QVERIFY(!ColorFormatCode(4));
}

void TestFilterBuilders::formatChoicesAreEachNameOnce()
{
    const QStringList &choices = FilterFormatChoices();
    QStringList folded;
    for (const QString &name : choices)
        folded << name.toLower();
    // removeDuplicates returns how many entries it dropped. Folding to lower case first makes
    // names that differ only in case count as duplicates, which matters because the lookup below
    // ignores case.
    QCOMPARE(folded.removeDuplicates(), 0);
    QVERIFY(!choices.contains("Magick++"));
    for (const char *name : {"JPEG", "JPEG 2000", "WebP", "RAW", "DCM", "PICT", "XCF", "MIFF"})
        QVERIFY2(choices.contains(name), name);
    // The lookup returns the spelling of the list, not that of the caller. It forgives case but
    // not spacing: "JPEG2000" is not found although "JPEG 2000" is a choice.
    QCOMPARE(KnownFormatName(u"webp"), "WebP");
    QCOMPARE(KnownFormatName(u"JPEG2000"), std::nullopt);
}

void TestFilterBuilders::checkExplainsRowsThatPassEverything_data()
{
    QTest::addColumn<FilterEntry>("row");
    QTest::addColumn<QString>("warning");

    // An empty warning marks a sound row, which must also filter; the test function derives both
    // expectations from this one column.
    QTest::newRow("sound row") << FilterEntry{"Width", "Width1Cond=0;WidthCond=2000;"} << "";
    QTest::newRow("kind in lower case")
        << FilterEntry{"width", "Width1Cond=0;WidthCond=2000;"}
        << "'width' is not a kind of filter (kinds are written exactly, case included): did you "
           "mean 'Width'?";
    // No kind matches this name even when case is ignored, so the message lists the kinds instead
    // of suggesting one.
    QTest::newRow("unknown kind") << FilterEntry{"Depth", "Color=1;"}
                                  << "'Depth' is not a kind of filter; the kinds are WidthHeight, "
                                     "Width, Height, LandscapePortrait, ColorFormat, FileSize, "
                                     "Resolution, Megapixels, AspectRatio, Format";
    // A pair counts only once its semicolon is there. Width1Cond is closed and gets no complaint,
    // while WidthCond=2000 is treated as absent.
    QTest::newRow("final semicolon missing")
        << FilterEntry{"Width", "Width1Cond=0;WidthCond=2000"}
        << "key 'WidthCond' is missing: its pair 'WidthCond=2000' lacks the final ';'";
    QTest::newRow("only pair without semicolon")
        << FilterEntry{"ColorFormat", "Color=1"}
        << "key 'Color' is missing: its pair 'Color=1' lacks the final ';'";
    // FileSizeVal=5 is well formed but stands behind the empty pair, so it is never reached;
    // FileSizeCond before it is read as usual.
    QTest::newRow("reading stops at an empty pair")
        << FilterEntry{"FileSize", "FileSizeCond=1;;FileSizeVal=5;"}
        << "key 'FileSizeVal' is missing: the parameters are read only up to the empty pair ';;'";
    QTest::newRow("key in the wrong case")
        << FilterEntry{"Resolution", "ResolutCond=1;resolutval=300;"}
        << "key 'ResolutVal' is missing (keys are written exactly, case included)";
    QTest::newRow("no parameters")
        << FilterEntry{"LandscapePortrait", ""} << "key 'Orientation' is missing";
    QTest::newRow("condition out of range")
        << FilterEntry{"Height", "Height1Cond=3;HeightCond=5;"}
        << "Height1Cond=3 is not one of the codes 0 = larger than, 1 = smaller than, 2 = equals";
    QTest::newRow("orientation out of range")
        << FilterEntry{"LandscapePortrait", "Orientation=-1;"}
        << "Orientation=-1 is not one of the codes 0 = landscape (width >= height), 1 = portrait "
           "(width <= height)";
    // The list of meanings comes from FilterCodeMeanings, so this row follows changes to the
    // colour codes, unlike the two rows above, which spell their codes out.
    QTest::newRow("colour out of range")
        << FilterEntry{"ColorFormat", "Color=5;"}
        << "Color=5 is not one of the codes " + FilterCodeMeanings(FilterKind::ColorFormat);
    // Both ends of the ranges are allowed: 100000 and 1 as sides, 100 as tolerance.
    QTest::newRow("sound aspect ratio")
        << FilterEntry{"AspectRatio", "AspectCond=2;AspectW=100000;AspectH=1;AspectTol=100;"} << "";
    QTest::newRow("aspect side 0")
        << FilterEntry{"AspectRatio", "AspectCond=0;AspectW=16;AspectH=0;AspectTol=1;"}
        << "AspectH=0 is not from 1 to 100000";
    // Each bad value gets a warning of its own, here for AspectW and then AspectTol, and the test
    // joins them with a line break.
    QTest::newRow("aspect side and tolerance too large")
        << FilterEntry{"AspectRatio", "AspectCond=0;AspectW=100001;AspectH=9;AspectTol=-1;"}
        << "AspectW=100001 is not from 1 to 100000\nAspectTol=-1 is not from 0 to 100";
    QTest::newRow("formats") << FormatRow({"JPEG", "PNG"}) << "";
    // The key is present with an empty value, so the message differs from that of a missing key.
    // Blank entries between commas count as no name either.
    QTest::newRow("no format named")
        << FilterEntry{"Format", "Formats=;"} << "Formats names no format";
    QTest::newRow("only blank format names")
        << FilterEntry{"Format", "Formats= ,  ,;"} << "Formats names no format";
    QTest::newRow("formats key missing")
        << FilterEntry{"Format", "formats=PNG;"}
        << "key 'Formats' is missing (keys are written exactly, case included)";
}

void TestFilterBuilders::checkExplainsRowsThatPassEverything()
{
    QFETCH(FilterEntry, row);
    QFETCH(QString, warning);
    const FilterRowCheck check = CheckFilterRow(row);
    // Every value in these rows can be read, even when it is out of range, so no error may be set.
    QVERIFY(!check.error);
    QCOMPARE(check.warnings.join(u'\n'), warning);
    // The check and the search agree on which rows pass every file.
    QCOMPARE(FilterTest(row).passesEverything(), !warning.isEmpty());
}

void TestFilterBuilders::checkNotesUnknownFormatNames_data()
{
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("notes");

    QTest::newRow("known, any case") << "Formats=png,Jpeg 2000,MIFF,raw;" << QStringList();
    QTest::newRow("unknown kept with a note")
        << "Formats=PNG,QOI,JPEG2000;"
        << QStringList{"'QOI' is not a format this version reads, so no file is of that format",
                       "'JPEG2000' is not a format this version reads, so no file is of that "
                       "format"};
}

void TestFilterBuilders::checkNotesUnknownFormatNames()
{
    QFETCH(QString, params);
    QFETCH(QStringList, notes);
    const FilterRowCheck check = CheckFilterRow({"Format", params});
    // An unknown name is only worth a note, because the row still filters: "PNG,QOI,JPEG2000" must
    // not let every file through.
    QVERIFY(check.warnings.isEmpty());
    QVERIFY(!check.malformed);
    QCOMPARE(check.notes, notes);
    QVERIFY(!FilterTest({"Format", params}).passesEverything());
}

void TestFilterBuilders::checkNamesTheKeyOfABadValue_data()
{
    QTest::addColumn<FilterEntry>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("threshold") << FilterEntry{"Width", "Width1Cond=0;WidthCond=2k;"} << "WidthCond"
                               << "2k";
    QTest::newRow("condition of two sides")
        << FilterEntry{"WidthHeight", "WidthHeightCond=>;WidthCond=1;HeightCond=1;"}
        << "WidthHeightCond"
        << ">";
    // Without an equals sign the whole text is reported both as key and as value. The absent
    // FileSizeCond does not take precedence over this error.
    QTest::newRow("pair without equals sign")
        << FilterEntry{"FileSize", "FileSizeVal;"} << "FileSizeVal"
        << "FileSizeVal";
}

void TestFilterBuilders::checkNamesTheKeyOfABadValue()
{
    QFETCH(FilterEntry, row);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const FilterRowCheck check = CheckFilterRow(row);
    // QVERIFY leaves the function when it fails, so error is set wherever it is dereferenced
    // below.
    QVERIFY(check.error);
    QCOMPARE(check.error->key, key);
    QCOMPARE(check.error->valueText, value);
    // The filter has to report the same error as the check, not merely some error.
    QCOMPARE(check.error, FilterTest(row).error());
}

// The guiless main runs the tests without a display. The moc include has to follow because the
// Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestFilterBuilders)
#include "tst_filterbuilders.moc"
