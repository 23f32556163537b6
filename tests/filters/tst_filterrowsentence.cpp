/*
 * Builds a FilterEntry from a kind and a parameter string, turns it into its plain sentence with
 * FilterRowSentence, and compares that with the expected text. The table rows then go through a
 * second check: a FilterTest built from the same entry must agree with the opening words of the
 * sentence on whether the parameters are unreadable or the filter passes everything. So wording
 * and judgement cannot drift apart unnoticed. A separate function installs a message translator,
 * which is shared state; cleanup() takes it out again.
 */
#include "filterrejects.h"
#include "filterrowsentence.h"
#include "translatemessage.h"

#include <QTest>

using namespace quarrow;

class TestFilterRowSentence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void readsTheRowAsASearchDoes_data();
    void readsTheRowAsASearchDoes();
    void translationOrdersTheValues();
};

// Qt Test calls this after each data row and test function, also after a failed one. The
// translator is set through a free function, so without the reset it would outlive the function
// that installed it.
void TestFilterRowSentence::cleanup()
{
    SetMessageTranslator({});
}

void TestFilterRowSentence::readsTheRowAsASearchDoes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("sentence");

    // Takes plain literals and converts them, because the columns are declared as QString and
    // QFETCH insists on the exact type.
    const auto row = [](const char *name, const char *kind, const char *params,
                        const char *sentence) {
        QTest::newRow(name) << QString::fromUtf8(kind) << QString::fromUtf8(params)
                            << QString::fromUtf8(sentence);
    };
    row("width larger", "Width", "Width1Cond=0;WidthCond=1919;", "Width larger than 1919 pixels");
    row("width smaller", "Width", "Width1Cond=1;WidthCond=1920;", "Width smaller than 1920 pixels");
    row("width equal", "Width", "Width1Cond=2;WidthCond=640;", "Width equal to 640 pixels");
    // A leading blank and a plus sign belong to a readable number: " 0" is code 0 and "+800" is
    // 800.
    row("width, blanks and sign read as numbers", "Width", "Width1Cond= 0;WidthCond=+800;",
        "Width larger than 800 pixels");
    row("width, negative threshold", "Width", "Width1Cond=0;WidthCond=-1;",
        "Width larger than -1 pixels");
    // "bar" is no number, yet the row stays readable: the value of a key this kind does not use is
    // not converted.
    row("width, unrelated pair ignored", "Width", "Foo=bar;Width1Cond=1;WidthCond=5;",
        "Width smaller than 5 pixels");
    row("height larger", "Height", "Height1Cond=0;HeightCond=1079;",
        "Height larger than 1079 pixels");
    row("height smaller", "Height", "Height1Cond=1;HeightCond=32;",
        "Height smaller than 32 pixels");
    row("height equal", "Height", "Height1Cond=2;HeightCond=0;", "Height equal to 0 pixels");
    row("both sides larger", "WidthHeight", "WidthHeightCond=0;WidthCond=800;HeightCond=600;",
        "Width and height larger than 800 x 600 pixels, in either orientation");
    // The sides keep the order of the row, 600 before 800, unlike the aspect ratio below, which is
    // turned to put the larger side first.
    row("both sides smaller, as the row orders them", "WidthHeight",
        "WidthHeightCond=1;WidthCond=600;HeightCond=800;",
        "Width and height smaller than 600 x 800 pixels, in either orientation");
    row("both sides equal", "WidthHeight", "WidthHeightCond=2;WidthCond=16;HeightCond=16;",
        "Width and height equal to 16 x 16 pixels, in either orientation");
    row("landscape", "LandscapePortrait", "Orientation=0;", "Landscape or square");
    row("portrait", "LandscapePortrait", "Orientation=1;", "Portrait or square");
    row("colour 32", "ColorFormat", "Color=0;", "Colour: 32 bit");
    row("colour 24", "ColorFormat", "Color=1;", "Colour: 24 bit");
    row("colour 8", "ColorFormat", "Color=2;", "Colour: 8 bit");
    row("colour 1", "ColorFormat", "Color=3;", "Colour: 1 bit");
    row("file size larger, kB", "FileSize", "FileSizeCond=0;FileSizeVal=1023;",
        "File size larger than 1023 kB");
    // FileSizeVal counts kB. A larger unit is used when the number divides evenly: 2048 / 1024
    // gives 2 MB, while 1536 would be 1.5 MB and stays in kB.
    row("file size smaller, whole MB", "FileSize", "FileSizeCond=1;FileSizeVal=2048;",
        "File size smaller than 2 MB");
    row("file size equal, half MB kept in kB", "FileSize", "FileSizeCond=2;FileSizeVal=1536;",
        "File size equal to 1536 kB");
    row("file size one kB short of a MB", "FileSize", "FileSizeCond=1;FileSizeVal=1025;",
        "File size smaller than 1025 kB");
    // 1048576 kB is 1024 x 1024, so it divides evenly twice and reaches GB.
    row("file size, whole GB", "FileSize", "FileSizeCond=0;FileSizeVal=1048576;",
        "File size larger than 1 GB");
    // 1073741824 kB is 1024 to the third power. It stops at 1024 GB, as there is no unit above
    // that.
    row("file size, GB the largest unit", "FileSize", "FileSizeCond=0;FileSizeVal=1073741824;",
        "File size larger than 1024 GB");
    row("file size zero", "FileSize", "FileSizeCond=0;FileSizeVal=0;",
        "File size larger than 0 kB");
    // -2048 divides evenly by 1024 too, but zero and negative sizes are left in kB.
    row("file size negative", "FileSize", "FileSizeCond=0;FileSizeVal=-2048;",
        "File size larger than -2048 kB");
    row("resolution larger", "Resolution", "ResolutCond=0;ResolutVal=299;",
        "Resolution larger than 299 dpi");
    row("resolution smaller", "Resolution", "ResolutCond=1;ResolutVal=96;",
        "Resolution smaller than 96 dpi");
    row("resolution equal", "Resolution", "ResolutCond=2;ResolutVal=72;",
        "Resolution equal to 72 dpi");
    // MegapixelsVal counts tenths: 120 reads as 12.0 and 25 as 2.5.
    row("megapixels larger", "Megapixels", "MegapixelsCond=0;MegapixelsVal=120;",
        "Megapixels larger than 12.0");
    row("megapixels smaller, tenths", "Megapixels", "MegapixelsCond=1;MegapixelsVal=25;",
        "Megapixels smaller than 2.5");
    row("aspect ratio equal", "AspectRatio", "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;",
        "Aspect ratio equal to 16:9 within 1%, in either orientation");
    // 2:3 is told as 3:2, since the filter holds in either orientation. The tolerance reads "by
    // more than" for a larger or smaller condition, and "within" for an equal one.
    row("aspect ratio written turned", "AspectRatio",
        "AspectCond=0;AspectW=2;AspectH=3;AspectTol=0;",
        "Aspect ratio larger than 3:2 by more than 0%, in either orientation");
    row("aspect ratio side 0", "AspectRatio", "AspectCond=1;AspectW=4;AspectH=0;AspectTol=1;",
        "Lets every file pass: AspectH is 0, not from 1 to 100000");
    row("one format", "Format", "Formats=png;", "Format: png");
    row("two formats", "Format", "Formats=JPEG,PNG;", "Format: JPEG or PNG");
    // Blanks around a name are trimmed and the empty name between the commas is dropped, which
    // leaves three names with "or" before the last.
    row("three formats, blanks left out", "Format", "Formats=JPEG, ,JPEG 2000 , XCF;",
        "Format: JPEG, JPEG 2000 or XCF");
    row("no format", "Format", "Formats= ;", "Lets every file pass: no format is named");
    // The key here is Format, not Formats, and a near match does not count.
    row("formats key missing", "Format", "Format=PNG;",
        "Lets every file pass: key Formats is missing");

    // From here on the rows are readable but cannot judge a file, so the sentence gives the reason
    // why they let everything through.
    row("condition above the codes", "Width", "Width1Cond=3;WidthCond=800;",
        "Lets every file pass: Width1Cond is 3, not a code from 0 to 2");
    row("no condition chosen", "FileSize", "FileSizeCond=-1;FileSizeVal=100;",
        "Lets every file pass: FileSizeCond is -1, not a code from 0 to 2");
    row("orientation above the codes", "LandscapePortrait", "Orientation=2;",
        "Lets every file pass: Orientation is 2, not a code from 0 to 1");
    row("colour above the codes", "ColorFormat", "Color=4;",
        "Lets every file pass: Color is 4, not a code from 0 to 3");
    row("one key missing", "Resolution", "ResolutCond=0;",
        "Lets every file pass: key ResolutVal is missing");
    // Several missing keys are named together, in the order the kind reads them, and the sentence
    // turns to the plural.
    row("no parameters", "WidthHeight", "",
        "Lets every file pass: keys WidthHeightCond, WidthCond, HeightCond are missing");
    // A pair counts once its ';' is there, so the final WidthCond=800 is not seen at all.
    row("last pair without its ';'", "Width", "Width1Cond=0;WidthCond=800",
        "Lets every file pass: key WidthCond is missing");
    // The two ';' in a row enclose an empty pair. Reading ends there and HeightCond=5 is not
    // reached.
    row("reading stops at an empty pair", "Height", "Height1Cond=0;;HeightCond=5;",
        "Lets every file pass: key HeightCond is missing");
    row("keys in the wrong case", "Width", "width1cond=0;widthcond=800;",
        "Lets every file pass: keys Width1Cond, WidthCond are missing");
    row("kind in the wrong case", "width", "Width1Cond=0;WidthCond=800;",
        "Lets every file pass: the kind 'width' is unknown");
    row("empty kind", "", "", "Lets every file pass: the kind '' is unknown");
    // The kind is put into a text that has placeholders itself, so its own "%2" must come out
    // unchanged.
    row("kind that looks like a placeholder", "%2 Foo", "",
        "Lets every file pass: the kind '%2 Foo' is unknown");

    // These rows hold a value that cannot be converted, which stops a search instead of letting
    // files pass.
    row("value not a number", "Width", "Width1Cond=0;WidthCond=abc;",
        "The parameters cannot be read: 'abc' is not a whole number");
    row("hexadecimal colour", "ColorFormat", "Color=0x1;",
        "The parameters cannot be read: '0x1' is not a whole number");
    // 2147483648 is 2 to the power 31, one more than a signed 32-bit number can hold.
    row("value beyond 32 bits", "Resolution", "ResolutCond=0;ResolutVal=2147483648;",
        "The parameters cannot be read: '2147483648' is not a whole number");
    // FileSizeVal is missing as well, but the unreadable FileSizeCond is what gets reported.
    row("bad value before a missing key", "FileSize", "FileSizeCond=x;",
        "The parameters cannot be read: 'x' is not a whole number");

    // A row's text is cut short, so a 64 KiB line never becomes a 64 KiB sentence.
    const QString hundred(100, u'x');
    // The kind has 102 characters; the first 100 are kept and an ellipsis stands for "yz". The
    // value in the next row is cut at the same length.
    QTest::newRow("long kind") << hundred + "yz" << QString()
                               << "Lets every file pass: the kind '" + hundred +
                                      "\u2026' is unknown";
    QTest::newRow("long value") << "Width"
                                << "Width1Cond=0;WidthCond=" + hundred + "y;"
                                << "The parameters cannot be read: '" + hundred +
                                       "\u2026' is not a whole number";
}

// The sentence says what a search does with the row: judge files, let every file pass, or stop
// on a value it cannot read.
void TestFilterRowSentence::readsTheRowAsASearchDoes()
{
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QFETCH(QString, sentence);

    const FilterEntry row{kind, params};
    QCOMPARE(FilterRowSentence(row), sentence);
    const FilterTest test(row);
    // Both sides are compared as truth values, so an error without the matching sentence fails
    // just like the sentence without an error.
    QCOMPARE(sentence.startsWith(QLatin1String("The parameters cannot be read")),
             test.error().has_value());
    // An unreadable row must not count as passing everything, hence the check of error() first.
    QCOMPARE(sentence.startsWith(QLatin1String("Lets every file pass")),
             !test.error() && test.passesEverything());
}

// Values are put in after the translation, so a language may place them in its own order.
void TestFilterRowSentence::translationOrdersTheValues()
{
    // The translator is handed the English text with its placeholders still in it and returns the
    // pattern to fill. Here %2 comes before %1, so 800 and 600 must change places.
    SetMessageTranslator([](const QString &text) {
        if (text == QLatin1String("Width and height larger than %1 x %2 pixels, in either "
                                  "orientation"))
            return QStringLiteral("%2 high and %1 wide, or larger");
        if (text == QLatin1String("File size smaller than %1"))
            return QStringLiteral("under %1");
        // The unit is translated by a call of its own; texts not listed come back unchanged.
        return text == QLatin1String("MB") ? QStringLiteral("Mo") : text;
    });
    QCOMPARE(FilterRowSentence({"WidthHeight", "WidthHeightCond=0;WidthCond=800;HeightCond=600;"}),
             QStringLiteral("600 high and 800 wide, or larger"));
    // 3072 / 1024 gives 3 MB. The unit becomes "Mo", and the finished "3 Mo" goes into "under %1".
    QCOMPARE(FilterRowSentence({"FileSize", "FileSizeCond=1;FileSizeVal=3072;"}),
             QStringLiteral("under 3 Mo"));
}

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestFilterRowSentence)
#include "tst_filterrowsentence.moc"
