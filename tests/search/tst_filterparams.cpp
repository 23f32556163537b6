/*
 * Checks the text form of filter parameters in both directions with Qt Test: integers written as
 * "Key=value;" pairs, and such strings scanned back into one optional integer for each key of a
 * kind. Most tests are table-driven: a slot ending in _data fills rows, and its partner runs once
 * per row with the values fetched by column name. Keyword lookup and integer conversion get tests
 * of their own, because the scanner's errors come from that conversion. The expected strings pin
 * down odd scanning results on purpose, so a changed row means that stored strings are read
 * differently.
 */
#include "filterparams.h"

#include <QTest>

using namespace quarrow;

// Lets a FilterKind travel inside a QVariant, which is how addColumn and QFETCH carry it. The
// macro specialises a Qt template, so it stands at global scope and names the type in full.
Q_DECLARE_METATYPE(quarrow::FilterKind)

namespace {

/** Values written as "1,1920,-" where "-" marks a key that was not found. */
QString describe(const FilterValues &values)
{
    // Flattens the optionals to one string so that a table row can state the expected result as
    // text: a found 2 followed by a missing key gives "2,-".
    QStringList parts;
    for (const std::optional<int> &v : values)
        parts << (v ? QString::number(*v) : QStringLiteral("-"));
    return parts.join(u',');
}

} // namespace

class TestFilterParams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these private slots through the meta-object and matches a _data slot to its
    // test by name, so both must be renamed together.
    void keywordsAreCaseSensitive();
    void formatWritesEveryPairWithItsSemicolon_data();
    void formatWritesEveryPairWithItsSemicolon();
    void formattedStringsReadBack();
    void parseKeepsTheScannerQuirks_data();
    void parseKeepsTheScannerQuirks();
    void conversionAcceptsOnlyPlainDecimals_data();
    void conversionAcceptsOnlyPlainDecimals();
};

void TestFilterParams::keywordsAreCaseSensitive()
{
    QCOMPARE(FilterKindFromKeyword(u"WidthHeight"), FilterKind::WidthHeight);
    QCOMPARE(FilterKindFromKeyword(u"Resolution"), FilterKind::Resolution);
    QVERIFY(!FilterKindFromKeyword(u"width"));
    QVERIFY(!FilterKindFromKeyword(u"Width "));
    QVERIFY(!FilterKindFromKeyword(u""));
    // Sends each kind through its keyword and back. The loop relies on the enumerators running
    // from 0 to LastFilterKind without gaps, so a kind added after that constant would go
    // untested.
    for (int k = 0; k <= int(LastFilterKind); ++k)
        QCOMPARE(FilterKindFromKeyword(FilterKindKeyword(FilterKind(k))), FilterKind(k));
}

void TestFilterParams::formatWritesEveryPairWithItsSemicolon_data()
{
    // The column types must match what the rows stream in, and the names must match the QFETCH
    // calls in the test.
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("expected");

    // Values are listed in key order, with the condition code before the thresholds: {0, 800, 600}
    // becomes WidthHeightCond, WidthCond, HeightCond.
    QTest::newRow("width and height") << FilterKind::WidthHeight << QList<int>{0, 800, 600}
                                      << "WidthHeightCond=0;WidthCond=800;HeightCond=600;";
    QTest::newRow("width") << FilterKind::Width << QList<int>{1, 640}
                           << "Width1Cond=1;WidthCond=640;";
    QTest::newRow("height") << FilterKind::Height << QList<int>{2, 480}
                            << "Height1Cond=2;HeightCond=480;";
    QTest::newRow("orientation") << FilterKind::LandscapePortrait << QList<int>{1}
                                 << "Orientation=1;";
    QTest::newRow("colour") << FilterKind::ColorFormat << QList<int>{3} << "Color=3;";
    QTest::newRow("file size") << FilterKind::FileSize << QList<int>{0, 1024}
                               << "FileSizeCond=0;FileSizeVal=1024;";
    // The smallest int is written as -2147483647 - 1 because the literal 2147483648 does not fit
    // an int.
    QTest::newRow("negative resolution")
        << FilterKind::Resolution << QList<int>{-1, -2147483647 - 1}
        << "ResolutCond=-1;ResolutVal=-2147483648;";
    QTest::newRow("megapixels") << FilterKind::Megapixels << QList<int>{0, 120}
                                << "MegapixelsCond=0;MegapixelsVal=120;";
    QTest::newRow("aspect ratio") << FilterKind::AspectRatio << QList<int>{2, 16, 9, 1}
                                  << "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;";
}

void TestFilterParams::formatWritesEveryPairWithItsSemicolon()
{
    QFETCH(FilterKind, kind);
    QFETCH(QList<int>, values);
    QFETCH(QString, expected);
    QCOMPARE(FormatFilterParams(kind, values), expected);
}

void TestFilterParams::formattedStringsReadBack()
{
    // The written order keeps "HeightCond" after "WidthHeightCond", which also contains it.
    for (int k = 0; k <= int(LastFilterKind); ++k) {
        const FilterKind kind = FilterKind(k);
        QList<int> values;
        // Gives each key its own value, -7, 993, 1993 and so on, so that swapped keys show up and
        // a negative number is covered too.
        for (qsizetype i = 0; i < FilterKeys(kind).size(); ++i)
            values << int(i * 1000 - 7);
        const ParsedFilterParams parsed =
            ParseFilterParams(FormatFilterParams(kind, values), FilterKeys(kind));
        // A failing QVERIFY or QCOMPARE returns from the test, so the size check also keeps the
        // indexing below within range.
        QVERIFY(!parsed.error);
        QCOMPARE(parsed.values.size(), values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            QCOMPARE(parsed.values[i], std::optional<int>(values[i]));
    }
}

void TestFilterParams::parseKeepsTheScannerQuirks_data()
{
    // The values column holds the text made by describe(). An empty error column means that the
    // scan must succeed; where an error is expected, the values are not compared.
    QTest::addColumn<QString>("params");
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("error");

    const auto WH = FilterKind::WidthHeight;
    const auto W = FilterKind::Width;
    QTest::newRow("written form") << "WidthHeightCond=1;WidthCond=1920;HeightCond=1080;" << WH
                                  << "1,1920,1080"
                                  << "";
    // A key matches when the pair's name contains it. HeightCond is first set to 1080, then
    // "WidthHeightCond=1" matches it as well and overwrites it with 1.
    QTest::newRow("later pair containing a key wins")
        << "HeightCond=1080;WidthHeightCond=1;WidthCond=1920;" << WH << "1,1920,1"
        << "";
    // A pair counts once its semicolon is reached, so "WidthCond=640" leaves its key unset here.
    QTest::newRow("final pair without semicolon ignored")
        << "Width1Cond=2;WidthCond=640" << W << "2,-"
        << "";
    QTest::newRow("empty pair stops")
        << "Orientation=1;;Color=2;" << FilterKind::LandscapePortrait << "1"
        << "";
    QTest::newRow("leading semicolon stops")
        << ";Orientation=1;" << FilterKind::LandscapePortrait << "-"
        << "";
    QTest::newRow("keys of another kind")
        << "Width1Cond=0;WidthCond=800;" << FilterKind::Height << "-,-"
        << "";
    QTest::newRow("key given twice") << "Width1Cond=0;Width1Cond=2;" << W << "2,-"
                                     << "";
    // The text "abc" would fail conversion, so this row shows that a value is converted only after
    // its pair has matched a key.
    QTest::newRow("unknown key not converted") << "Foo=abc;Width1Cond=1;WidthCond=5;" << W << "1,5"
                                               << "";
    QTest::newRow("text around the key") << "xxWidthCondyy=12;" << W << "-,12"
                                         << "";
    QTest::newRow("negative value") << "Width1Cond=-1;WidthCond=-5;" << W << "-1,-5"
                                    << "";
    QTest::newRow("empty string") << "" << W << "-,-"
                                  << "";
    // The empty pair ends the scan before "abc" is reached, so there are good values and no error.
    QTest::newRow("bad value after the stop is never read")
        << "Width1Cond=1;;WidthCond=abc;" << W << "1,-"
        << "";
    QTest::newRow("bad final pair without semicolon is never read")
        << "Width1Cond=1;WidthCond=abc" << W << "1,-"
        << "";
    QTest::newRow("not a number") << "WidthCond=abc;" << W << ""
                                  << "'abc' is not a valid integer value";
    // Without an equals sign nothing is cut off, and the key's own name ends up as the text to
    // convert.
    QTest::newRow("pair without equals sign converts its whole text")
        << "WidthCond;" << W << ""
        << "'WidthCond' is not a valid integer value";
    QTest::newRow("empty value") << "WidthCond=;" << W << ""
                                 << "'' is not a valid integer value";
    QTest::newRow("value taken after the first equals sign")
        << "WidthCond=1=2;" << W << ""
        << "'1=2' is not a valid integer value";
    QTest::newRow("error after good pairs") << "Width1Cond=1;WidthCond=12px;" << W << ""
                                            << "'12px' is not a valid integer value";
}

void TestFilterParams::parseKeepsTheScannerQuirks()
{
    QFETCH(QString, params);
    QFETCH(FilterKind, kind);
    QFETCH(QString, values);
    QFETCH(QString, error);
    const ParsedFilterParams parsed = ParseFilterParams(params, FilterKeys(kind));
    // A null QString compares equal to an empty one, so this line also fails when a row that
    // should succeed reports an error.
    QCOMPARE(parsed.error ? parsed.error->message() : QString(), error);
    if (error.isEmpty())
        QCOMPARE(describe(parsed.values), values);
}

void TestFilterParams::conversionAcceptsOnlyPlainDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "800" << true << 800;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("minus") << "-12" << true << -12;
    // A sign and leading spaces are accepted, while the rows below reject a trailing space, a tab
    // and a gap after the sign.
    QTest::newRow("plus") << "+12" << true << 12;
    QTest::newRow("leading spaces") << "  12" << true << 12;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest") << "-2147483648" << true << -2147483647 - 1;
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    // Twenty digits overflow 64 bits as well, so a wider intermediate type alone would not catch
    // this value.
    QTest::newRow("far too large") << "99999999999999999999" << false << 0;
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("tab") << "\t12" << false << 0;
    QTest::newRow("hexadecimal") << "$10" << false << 0;
    QTest::newRow("0x") << "0x10" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("space between sign and digits") << "- 1" << false << 0;
    QTest::newRow("two signs") << "--1" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only spaces") << "   " << false << 0;
    // U+0661 is a decimal digit to Unicode but must not count as one here; only 0 to 9 do.
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false << 0;
}

void TestFilterParams::conversionAcceptsOnlyPlainDecimals()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const std::optional<int> converted = StrToInt32(text);
    QCOMPARE(converted.has_value(), ok);
    // Rejected rows carry a 0 that is never compared, since an empty optional must not be
    // dereferenced.
    if (ok)
        QCOMPARE(*converted, value);
}

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestFilterParams)
#include "tst_filterparams.moc"
