/*
 * Builds SVG documents in memory, many of them malformed or built to exhaust a parser, and checks
 * the text that describe makes of the probe's answer. The helpers wrap root attributes in a
 * document and can then recode it as UTF-16 or compress it, so a row states only what sets it
 * apart. One table covers sizes and refusals, and its flagged rows must also match QSvgRenderer. A
 * second runs the probe under a time limit, and a third writes files and goes through
 * ReadImageProperties.
 */
#include "hangcheck.h"
#include "imageproperties.h"
#include "other_formats.h"
#include "testbytes.h"

#include <QFile>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <zlib.h>

using namespace quarrow::imageinfo;
using namespace testbytes;

// The SVG probe: the root's size as the renderer Qt ships takes it, in every unit, from the
// viewBox and percentages, through byte-order marks, prologs and gzip, and hostile documents
// that must end at once.
class TestImageInfoSvg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs each slot with the slot of the same name ending in _data and runs it once per
    // row, so the two names must change together.
    void sizes_data();
    void sizes();
    void hostile_data();
    void hostile();
    void readerNamesTheFormat_data();
    void readerNamesTheFormat();
};

namespace {

// The attributes are pasted into the root's tag unchanged, so a row can pass broken quoting or
// line breaks. The 4 by 3 rectangle matches no expected size, so a size taken from the content
// would show.
QByteArray svg(const QByteArray &attributes, const QByteArray &prolog = {})
{
    return prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
           "><rect width=\"4\" height=\"3\"/></svg>\n";
}

// Widens each byte with a zero byte, after it for little-endian and before it for big-endian: '<'
// becomes 3c 00 or 00 3c. This holds for ASCII input only.
QByteArray utf16(const QByteArray &ascii, bool littleEndian, bool mark = true)
{
    QByteArray out = mark ? QByteArray(littleEndian ? "\xff\xfe" : "\xfe\xff") : QByteArray();
    for (char c : ascii)
        out += littleEndian ? QByteArray(1, c) + '\0' : '\0' + QByteArray(1, c);
    return out;
}

// Returns an empty array when zlib fails, which sizes() rejects before it probes.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    // deflateBound gives the worst-case length for this stream, so one deflate call with Z_FINISH
    // can take all the input; the array is cut to the real length afterwards.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

const QByteArray FortyByThirty = svg("width=\"40\" height=\"30\"");

// Each entity holds ten references to the one before it, so lol9 would expand to 10^9 copies of
// "lol", about 3 GB, from under a kilobyte of text. The caller's root decides where it is
// referenced.
QByteArray billionLaughs(const QByteArray &root)
{
    QByteArray subset = "<!ENTITY lol0 \"lol\">\n";
    for (int i = 1; i <= 9; ++i) {
        subset += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            subset += "&lol" + QByteArray::number(i - 1) + ";";
        subset += "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n" + subset + "]>\n" + root;
}

} // namespace

void TestImageInfoSvg::sizes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Whether Qt's renderer gives the same size. It counts 90 pixels an inch, and pt and pc as
    // pixels; it takes the whole viewBox when a side is missing.
    QTest::addColumn<bool>("asRenderer");

    QTest::newRow("plain numbers") << FortyByThirty << "40x30 8x4 dpi 0" << true;
    // Plain lengths are cut, not rounded: 40.9 gives 40 and 30.5 gives 30. Sizes worked out from
    // the viewBox are rounded, as rows below show.
    QTest::newRow("px, cut to whole pixels")
        << svg("width=\"40.9px\" height=\"30.5px\"") << "40x30 8x4 dpi 0" << true;
    QTest::newRow("sign, exponent, spaces, any case")
        << svg("width=\" +4e1 \" height=\".3E2 PX\"") << "40x30 8x4 dpi 0" << true;
    // The unit rows count 96 pixels an inch: 72pt, 6pc, 25.4mm, 2.54cm and 1in are all one inch
    // wide and half as high or less exactly half, giving 96x48.
    QTest::newRow("pt") << svg("width=\"72pt\" height=\"36pt\"") << "96x48 8x4 dpi 0" << false;
    QTest::newRow("pc") << svg("width=\"6pc\" height=\"3pc\"") << "96x48 8x4 dpi 0" << false;
    QTest::newRow("mm") << svg("width=\"25.4mm\" height=\"12.7mm\"") << "96x48 8x4 dpi 0" << false;
    QTest::newRow("cm") << svg("width=\"2.54cm\" height=\"1.27cm\"") << "96x48 8x4 dpi 0" << false;
    QTest::newRow("in") << svg("width=\"1in\" height=\"0.5in\"") << "96x48 8x4 dpi 0" << false;
    QTest::newRow("viewBox only, rounded")
        << svg("viewBox=\"0 0 40.4 29.5\"") << "40x30 8x4 dpi 0" << true;
    QTest::newRow("viewBox with commas and an offset")
        << svg("viewBox=\"-5,-5, 40,30\"") << "40x30 8x4 dpi 0" << true;
    QTest::newRow("lengths before the viewBox")
        << svg("width=\"40\" height=\"30\" viewBox=\"0 0 400 300\"") << "40x30 8x4 dpi 0" << true;
    // Half of 61 is 30.5, which rounds up to 31; in the next row half of 41 is 20.5 and gives 21,
    // while the plain length beside it is used as it stands.
    QTest::newRow("percent of the viewBox")
        << svg("width=\"100%\" height=\"50%\" viewBox=\"0 0 40 61\"") << "40x31 8x4 dpi 0" << true;
    QTest::newRow("percent and a length")
        << svg("width=\"50%\" height=\"60\" viewBox=\"0 0 41 30\"") << "21x60 8x4 dpi 0" << true;
    // The missing side follows the viewBox's ratio: 80 * 30 / 40 = 60. With a percentage the known
    // side is resolved first, so 50% of 40 is 20 and the height is 20 * 30 / 40 = 15.
    QTest::newRow("width only, aspect of the viewBox")
        << svg("width=\"80\" viewBox=\"0 0 40 30\"") << "80x60 8x4 dpi 0" << false;
    QTest::newRow("height only, aspect of the viewBox")
        << svg("height=\"60\" viewBox=\"0 0 40 30\"") << "80x60 8x4 dpi 0" << false;
    QTest::newRow("percent width only")
        << svg("width=\"50%\" viewBox=\"0 0 40 30\"") << "20x15 8x4 dpi 0" << false;
    QTest::newRow("auto") << svg("width=\"auto\" height=\"auto\" viewBox=\"0 0 40 30\"")
                          << "40x30 8x4 dpi 0" << false;
    QTest::newRow("single quotes, a '>' in a value, attributes on lines")
        << svg("\n  id='a>b'\n  width='40'\n  height='30'") << "40x30 8x4 dpi 0" << true;
    // The prolog is full of decoys: a comment holding an svg tag of width 1, an entity value with
    // a bracket and a '>', and a comment with "]>" inside the subset. Searching for the first
    // "<svg" or the first "]>" would stop in the wrong place.
    QTest::newRow("declaration, comments, instructions, a DOCTYPE with its subset")
        << svg("width=\"40\" height=\"30\"",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- <svg width=\"1\"> -->\n"
               "<?xml-stylesheet href=\"none\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
               "\"svg11.dtd\" [\n<!ENTITY title \"a ] > b\">\n<!-- ]> -->\n]>\n")
        << "40x30 8x4 dpi 0" << true;
    QTest::newRow("root after the first 4 KiB")
        << svg("width=\"40\" height=\"30\"", "<!--" + QByteArray(10000, 'x') + "-->\n")
        << "40x30 8x4 dpi 0" << true;
    QTest::newRow("UTF-8 mark") << "\xef\xbb\xbf" + FortyByThirty << "40x30 8x4 dpi 0" << true;
    QTest::newRow("UTF-16 little-endian mark")
        << utf16(FortyByThirty, true) << "40x30 8x4 dpi 0" << true;
    QTest::newRow("UTF-16 big-endian mark")
        << utf16(FortyByThirty, false) << "40x30 8x4 dpi 0" << true;
    // With no mark, the byte order has to be told from the zero bytes between the characters.
    QTest::newRow("UTF-16 without a mark")
        << utf16(FortyByThirty, true, false) << "40x30 8x4 dpi 0" << false;
    QTest::newRow("gzip") << gzip(FortyByThirty) << "40x30 8x4 dpi 0" << true;
    // Qt looks for "<svg" in the inflated bytes before it parses them.
    QTest::newRow("gzip of UTF-16")
        << gzip(utf16(FortyByThirty, true)) << "40x30 8x4 dpi 0" << false;
    QTest::newRow("prefixed root")
        << QByteArray("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"/>")
        << "40x30 8x4 dpi 0" << false;

    QTest::newRow("no size at all") << svg("") << "damaged" << false;
    QTest::newRow("one side, no viewBox") << svg("width=\"40\"") << "damaged" << false;
    QTest::newRow("percent, no viewBox")
        << svg("width=\"50%\" height=\"50%\"") << "damaged" << false;
    // A zero width counts as given, not as missing, so the viewBox does not stand in for it. In
    // the next row 0.5 is cut to zero and fares the same.
    QTest::newRow("zero") << svg("width=\"0\" height=\"30\" viewBox=\"0 0 40 30\"") << "damaged"
                          << false;
    QTest::newRow("below one pixel") << svg("width=\"0.5\" height=\"30\"") << "damaged" << false;
    QTest::newRow("negative") << svg("width=\"-40\" height=\"30\"") << "damaged" << false;
    QTest::newRow("NaN") << svg("width=\"NaN\" height=\"30\"") << "damaged" << false;
    QTest::newRow("inf") << svg("width=\"inf\" height=\"30\"") << "damaged" << false;
    QTest::newRow("a unit it does not know")
        << svg("width=\"40em\" height=\"30\"") << "damaged" << false;
    // Expanding the entity would give 40x30, so the expected refusal shows that the reference is
    // left alone.
    QTest::newRow("an entity, never expanded")
        << svg("width=\"&w;\" height=\"30\"", "<!DOCTYPE svg [<!ENTITY w \"40\">]>") << "damaged"
        << false;
    QTest::newRow("unquoted value") << svg("width=40 height=30") << "damaged" << false;
    // The first 50 bytes end just after the width, so the tag has no height and no closing '>'.
    QTest::newRow("cut in the root's tag") << FortyByThirty.left(50) << "damaged" << false;
    QTest::newRow("gzip cut short") << gzip(FortyByThirty).left(30) << "damaged" << false;
    QTest::newRow("1e9 pixels") << svg("width=\"1e9\" height=\"30\"") << "too_large" << false;
    // A number too big for a double is still a number and is reported as too large, whereas the
    // word "inf" above is damaged.
    QTest::newRow("beyond a double")
        << svg("width=\"1e999\" height=\"30\"") << "too_large" << false;
    QTest::newRow("viewBox beyond the size limit")
        << svg("viewBox=\"0 0 1e7 30\"") << "too_large" << false;

    // Only the root decides: an svg element inside HTML does not make the document an SVG.
    QTest::newRow("HTML") << QByteArray("<!DOCTYPE html>\n<html><svg width=\"4\"/></html>")
                          << "not mine" << false;
    QTest::newRow("XML of another root")
        << QByteArray("<?xml version=\"1.0\"?>\n<image><read filename=\"x.png\"/></image>")
        << "not mine" << false;
    QTest::newRow("text") << QByteArray("  svg width=40 height=30\n") << "not mine" << false;
    QTest::newRow("gzip of text") << gzip("width=\"40\" height=\"30\"\n") << "not mine" << false;
    QTest::newRow("markup that ends in its prolog")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- unfinished") << "not mine" << false;
}

void TestImageInfoSvg::sizes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(bool, asRenderer);
    QVERIFY(!bytes.isEmpty());
    const ProbeResult found = probe(probeSvg, bytes);
    // This must come before the renderer check: a mismatch returns here, so found is dereferenced
    // only when it holds the expected size.
    QCOMPARE(describe(found), expected);
    if (asRenderer) {
        QSvgRenderer renderer(bytes);
        QVERIFY(renderer.isValid());
        QCOMPARE(QSize(found->width, found->height), renderer.defaultSize());
    }
}

// Each ends at once and in bounded memory, whatever it claims to hold.
void TestImageInfoSvg::hostile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("billion laughs in the subset, the size beside it")
        << billionLaughs("<svg width=\"40\" height=\"30\"><text>&lol9;</text></svg>")
        << "40x30 8x4 dpi 0";
    QTest::newRow("billion laughs as the width")
        << billionLaughs("<svg width=\"&lol9;\" height=\"30\"/>") << "damaged";
    // About 7 MB of elements follow a complete root tag. The size is already known there, so the
    // depth below must not matter.
    QByteArray nested = "<svg width=\"40\" height=\"30\">";
    nested += QByteArray("<g>").repeated(1000000) + QByteArray("</g>").repeated(1000000) + "</svg>";
    QTest::newRow("a million nested elements") << nested << "40x30 8x4 dpi 0";
    QTest::newRow("a million nested elements of another root")
        << QByteArray("<g>").repeated(1000000) << "not mine";
    const QByteArray far(1 << 20, ' ');
    // The DOCTYPE names svg before the root is out of reach, so the answer is too large. With
    // comments alone, two rows down, nothing has named svg and the file is not claimed.
    QTest::newRow("root past the bound, in an svg DOCTYPE")
        << "<!DOCTYPE svg [" + far + "]>" + FortyByThirty << "too_large";
    QTest::newRow("root's tag past the bound")
        << "<svg" + far + FortyByThirty.mid(4) << "too_large";
    QTest::newRow("root past the bound, after comments only")
        << "<?xml version=\"1.0\"?><!--" + far + "-->" + FortyByThirty << "not mine";
    QTest::newRow("gzip of 16 MiB, the root at its end")
        << gzip("<!DOCTYPE svg>" + QByteArray(16 << 20, ' ') + FortyByThirty) << "too_large";
    // The lengths are passed explicitly because the literals contain zero bytes. Each five-byte
    // block is valid, not final and yields nothing, so 1.25 MiB of input inflates to no bytes; a
    // limit on output alone would not stop the reading.
    QTest::newRow("gzip stream of empty stored blocks")
        << QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10) +
               QByteArray("\0\0\0\xff\xff", 5).repeated(1 << 18)
        << "not mine";
}

void TestImageInfoSvg::hostile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    auto got = std::make_shared<QString>();
    // The work holds its own copy of the bytes and a share of the result, so it touches no local
    // of this function even if it outlasts the wait. The result is read only once the work is
    // known to have finished.
    const bool finished = hangcheck::finishesWithin(
        std::chrono::seconds(60), [bytes, got] { *got = describe(probe(probeSvg, bytes)); });
    QVERIFY2(finished, "the probe did not end");
    QCOMPARE(*got, expected);
}

// Through the whole reader, from files: the format it names, with and without compression.
void TestImageInfoSvg::readerNamesTheFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");

    QTest::newRow("svg") << "drawing.svg" << FortyByThirty << "SVG";
    QTest::newRow("svgz") << "drawing.svgz" << gzip(FortyByThirty) << "SVG";
    // The content decides the format, not the suffix. In the row after it, an empty format stands
    // for a file the reader must report as not valid.
    QTest::newRow("svg under another name") << "drawing.png" << FortyByThirty << "SVG";
    QTest::newRow("xml") << "data.xml" << QByteArray("<?xml version=\"1.0\"?>\n<data/>\n") << "";
}

void TestImageInfoSvg::readerNamesTheFormat()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    // Closing flushes the buffered bytes to disk before the reader opens the file by its path.
    file.close();
    const quarrow::ImageProperties p =
        quarrow::ReadImageProperties(QFile::encodeName(file.fileName()).toStdString());
    // The format may be null, which is compared as an empty string.
    QCOMPARE(QString(p.format ? p.format : ""), format);
    QCOMPARE(p.valid, !format.isEmpty());
    // The size is fixed because every row that names a format holds the same 40 by 30 drawing; a
    // row with another size would need its own column.
    if (p.valid)
        QCOMPARE(QSize(p.width, p.height), QSize(40, 30));
}

QTEST_MAIN(TestImageInfoSvg)
#include "tst_imageinfo_svg.moc"
