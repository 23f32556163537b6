/*
 * Builds HEIF/AVIF and JPEG 2000 files in memory and checks what readBox, probeHeif and
 * probeJpeg2000 report for them. Small builders each return the bytes of one box or segment, and
 * heifFile, jp2File and codestream nest them into whole files that a row can then cut or distort.
 * The data functions fill tables of bytes and expected text, and the test functions run a probe on
 * one row and compare its describe() text. In HEIF rows the order of the property boxes matters,
 * because the association entries refer to them by position, counted from 1. One test uses a real
 * sparse file and a time limit instead of a table.
 */
#include "hangcheck.h"
#include "isobmff.h"
#include "probes.h"
#include "testbytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow::imageinfo;
using namespace testbytes;

// Box-structured formats (HEIF/AVIF and JPEG 2000) built byte by byte: the box size forms,
// the property links of HEIF, and files whose sizes and offsets lie.
class TestImageInfoContainers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a test with its table by name: X_data() runs first and X() then runs once per
    // row, so the two must be renamed together.
    void readBoxHeader_data();
    void readBoxHeader();
    void heif_data();
    void heif();
    void heifHugeSparseIpma();
    void heifOrientation_data();
    void heifOrientation();
    void jpeg2000_data();
    void jpeg2000();
    void everyPrefixIsSafe_data();
    void everyPrefixIsSafe();
};

namespace {

QByteArray ispe(quint32 w, quint32 h)
{
    return fullBox("ispe", 0, 0, B32(w) + B32(h));
}

// One depth byte follows for each channel, all equal here: pixi(3, 10) carries 3, 10, 10, 10.
QByteArray pixi(int channels, int bits)
{
    return fullBox("pixi", 0, 0, char(channels) + QByteArray(channels, char(bits)));
}

// ipma version 0, 8-bit indices: one entry per item, each listing its property indices.
QByteArray ipma(const QList<QPair<quint16, QByteArray>> &entries)
{
    // The top bit of an index byte marks the property as essential and the low seven bits are its
    // position in ipco, so "\x81\x02" lists property 1 (essential) and then property 2.
    QByteArray body = B32(quint32(entries.size()));
    for (const auto &[item, indices] : entries)
        body += B16(item) + char(indices.size()) + indices;
    // Version 0 selects 16-bit item ids and flag 0 selects 8-bit indices; rows that need the wider
    // forms build the box themselves.
    return fullBox("ipma", 0, 0, body);
}

QByteArray meta(const QByteArray &ipco, const QByteArray &ipmaBox, quint16 primary)
{
    // After the handler type come 12 reserved bytes and the terminator of an empty name, which
    // makes the 13 zeros.
    const QByteArray hdlr = fullBox("hdlr", 0, 0, B32(0) + "pict" + QByteArray(13, 0));
    return fullBox("meta", 0, 0,
                   hdlr + fullBox("pitm", 0, 0, B16(primary)) +
                       box("iprp", box("ipco", ipco) + ipmaBox));
}

// The angle is in the low two bits, in counter-clockwise quarter turns; callers may set the other
// bits to test that they are ignored.
QByteArray irot(int quarterTurns)
{
    return box("irot", QByteArray(1, char(quarterTurns)));
}

// Only the lowest bit is the axis.
QByteArray imir(int axis)
{
    return box("imir", QByteArray(1, char(axis)));
}

QByteArray ftyp(const char *brand)
{
    // Major brand, minor version 0, then the compatible brands: the major one again and mif1.
    return box("ftyp", QByteArray(brand, 4) + B32(0) + QByteArray(brand, 4) + "mif1");
}

QByteArray heifFile(const QByteArray &ipco, const QByteArray &ipmaBox, quint16 primary = 1,
                    const char *brand = "heic")
{
    return ftyp(brand) + meta(ipco, ipmaBox, primary) + box("mdat", "data");
}

// SIZ segment with one tile as large as the image grid. w and h are the grid's far edge, so the
// picture measures w - x0 by h - y0. Each component takes three bytes: depth code, horizontal and
// vertical sampling. A nonzero lengthFix makes the declared length disagree with the component
// count.
QByteArray siz(quint32 w, quint32 h, quint32 x0, quint32 y0, const QByteArray &components,
               int lengthFix = 0)
{
    const int count = components.size() / 3;
    // The length field counts itself but not the marker: 38 fixed bytes plus 3 per component, so
    // 41 for one component.
    QByteArray s = B16(0xff51) + B16(quint16(38 + 3 * count + lengthFix)) + B16(0) + B32(w) +
                   B32(h) + B32(x0) + B32(y0) + B32(w) + B32(h) + B32(0) + B32(0) +
                   B16(quint16(count)) + components;
    return s;
}

// Start marker, SIZ and end marker only; there is no tile data, so these files serve header
// reading and not decoding.
QByteArray codestream(const QByteArray &sizSegment)
{
    return B16(0xff4f) + sizSegment + B16(0xffd9);
}

const QByteArray Jp2Signature = box("jP  ", QByteArray("\x0d\x0a\x87\x0a", 4));

// Height comes before width in this box. The depth code is the bit count less one, with the top
// bit set for signed samples; 0xff says that the components differ in depth.
QByteArray ihdr(quint32 w, quint32 h, quint16 components, quint8 depthCode)
{
    return box("ihdr",
               B32(h) + B32(w) + B16(components) + char(depthCode) + char(7) + char(0) + char(0));
}

// A resolution box: vertical then horizontal numerator/denominator, then the exponents.
QByteArray resolution(const char *type, quint16 num, quint16 den, qint8 exponent)
{
    // The value is num / den * 10^exponent in samples per metre, the same on both axes.
    return box(type, B16(num) + B16(den) + B16(num) + B16(den) + char(exponent) + char(exponent));
}

QByteArray jp2File(const QByteArray &headerBoxes, const QByteArray &rest = {})
{
    return Jp2Signature + box("ftyp", QByteArray("jp2 ") + B32(0) + "jp2 ") +
           box("jp2h", headerBoxes) + rest;
}

} // namespace

// The expected offset and size describe the payload, not the whole box: a declared size of 16 with
// an 8-byte header gives "free 8 8".
void TestImageInfoContainers::readBoxHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected"); // type offset size [clipped], or "none"

    QTest::newRow("plain 32-bit size") << B32(16) + "free" + QByteArray(8, 0) << "free 8 8";
    QTest::newRow("size 0 runs to the end") << B32(0) + "mdat" + QByteArray(4, 0) << "mdat 8 4";
    // The 64-bit form has a 16-byte header that its size includes, so 20 leaves a payload of 4 at
    // offset 16.
    QTest::newRow("size 1: 64-bit size follows")
        << B32(1) + "mdat" + B32(0) + B32(20) + QByteArray(4, 0) << "mdat 16 4";
    QTest::newRow("64-bit size smaller than its header")
        << B32(1) + "mdat" + B32(0) + B32(12) + QByteArray(4, 0) << "none";
    QTest::newRow("64-bit size field cut off") << B32(1) + "mdat" + B32(0) << "none";
    QTest::newRow("size smaller than the header") << B32(4) + "free" + QByteArray(8, 0) << "none";
    QTest::newRow("size past the end is clipped")
        << B32(0x7fffffff) + "mdat" + QByteArray(4, 0) << "mdat 8 4 clipped";
    // A size of 2^64 - 1 wraps around when added to an offset, so this row fails if the end is
    // computed before the size is limited.
    QTest::newRow("64-bit size near the top of the range is clipped")
        << B32(1) + "mdat" + B32(0xffffffff) + B32(0xffffffff) + QByteArray(4, 0)
        << "mdat 16 4 clipped";
    QTest::newRow("header cut short") << B32(16) + "fr"
                                      << "none";
}

void TestImageInfoContainers::readBoxHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The span only points into bytes, which therefore has to outlive src.
    Source src{std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                         std::size_t(bytes.size()))};
    const auto b = readBox(src, 0, src.size());
    QString got = "none";
    if (b) {
        // The type is held as a number with its first character in the top byte. The array has no
        // terminator, hence the explicit length of 4 below.
        const char type[4] = {char(b->type >> 24), char(b->type >> 16), char(b->type >> 8),
                              char(b->type)};
        got = QString("%1 %2 %3%4")
                  .arg(QString::fromLatin1(type, 4))
                  .arg(b->offset)
                  .arg(b->size)
                  .arg(b->clipped ? " clipped" : "");
    }
    QCOMPARE(got, expected);
}

void TestImageInfoContainers::heif_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // ispe becomes property 1 and pixi property 2; the index strings in the rows below rely on
    // this order.
    const QByteArray props = ispe(640, 480) + pixi(3, 10);
    QTest::newRow("primary item's ispe and pixi")
        << heifFile(props, ipma({{1, "\x81\x02"}})) << "640x480 10x3 dpi 0";
    // Item 2 is linked to the second ispe only. Without a pixi or codec box the expected depth is
    // 8x3.
    QTest::newRow("the primary item is not the first")
        << heifFile(ispe(64, 64) + ispe(128, 96), ipma({{1, "\x01"}, {2, "\x02"}}), 2)
        << "128x96 8x3 dpi 0";
    // With flag 1 an index takes 16 bits and the essential mark moves to the top bit, so 0x8001 is
    // property 1.
    QTest::newRow("16-bit property indices (flag 1)")
        << heifFile(props, fullBox("ipma", 0, 1, B32(1) + B16(1) + char(2) + B16(0x8001) + B16(2)))
        << "640x480 10x3 dpi 0";
    QTest::newRow("32-bit item ids (version 1)")
        << heifFile(props, fullBox("ipma", 1, 0, B32(1) + B32(1) + char(2) + "\x01\x02"))
        << "640x480 10x3 dpi 0";
    // In the third byte, 0x70 sets the high bit depth, twelve-bit and monochrome flags, which give
    // 12 bits and one channel.
    QTest::newRow("AVIF depth from av1C: 12-bit monochrome")
        << heifFile(ispe(30, 20) + box("av1C", QByteArray("\x81\x00\x70\x00", 4)),
                    ipma({{1, "\x01\x02"}}), 1, "avif")
        << "30x20 12x1 dpi 0";
    // After 16 bytes come chroma format 1 (4:2:0) and the luma depth less 8, so 2 means 10 bits.
    // The chroma depth byte after it is 0, meaning 8, so the expected 10 can only come from luma.
    QTest::newRow("HEVC depth from hvcC: 10-bit 4:2:0")
        << heifFile(ispe(30, 20) + box("hvcC", QByteArray(16, 0) + "\x01\x02" + QByteArray(7, 0)),
                    ipma({{1, "\x01\x02"}}))
        << "30x20 10x3 dpi 0";
    QTest::newRow("no association for the primary item")
        << heifFile(props, ipma({{2, "\x01\x02"}})) << "damaged";
    QTest::newRow("association index past the properties")
        << heifFile(props, ipma({{1, "\x05\x06"}})) << "damaged";
    // The one real entry belongs to item 9; after it the box has no bytes left, whatever the count
    // says.
    QTest::newRow("ipma entry count far beyond its bytes")
        << heifFile(props, fullBox("ipma", 0, 0, B32(0xffffffff) + B16(9) + char(1) + "\x01"))
        << "damaged";
    QTest::newRow("ispe beyond the size limit")
        << heifFile(ispe(0x7fffffff, 10), ipma({{1, "\x01"}})) << "too_large";
    QTest::newRow("ispe of zero") << heifFile(ispe(0, 10), ipma({{1, "\x01"}})) << "damaged";
    QTest::newRow("no meta box") << ftyp("heic") + box("mdat", "data") << "damaged";
    const QByteArray whole = heifFile(props, ipma({{1, "\x81\x02"}}));
    // The cut keeps the type "ipco" and six bytes of its content, so it falls inside the ispe box
    // and everything after it is gone.
    QTest::newRow("meta cut short") << whole.left(whole.indexOf("ipco") + 10) << "damaged";
    // mid(8) drops the ordinary header, and the new size is that content plus a 16-byte header.
    QTest::newRow("meta with a 64-bit size")
        << ftyp("heic") + B32(1) + "meta" + B32(0) +
               B32(quint32(16 + meta(props, ipma({{1, "\x01\x02"}}), 1).size() - 8)) +
               meta(props, ipma({{1, "\x01\x02"}}), 1).mid(8)
        << "640x480 10x3 dpi 0";
    QTest::newRow("meta with size 0, running to the end")
        << ftyp("heic") + B32(0) + meta(props, ipma({{1, "\x01\x02"}}), 1).mid(4)
        << "640x480 10x3 dpi 0";
    // The meta box that follows is complete, so "damaged" shows that the walk did not resume after
    // the bad size.
    QTest::newRow("a box smaller than its header stops the walk")
        << ftyp("heic") + B32(2) + "free" + meta(props, ipma({{1, "\x01\x02"}}), 1) << "damaged";
    // The free boxes alone use up the limit, so the valid meta box lies beyond it.
    QTest::newRow("more boxes than the walk looks at")
        << ftyp("heic") + box("free", {}).repeated(MaxBoxesPerContainer) +
               meta(props, ipma({{1, "\x01\x02"}}), 1)
        << "damaged";
    QTest::newRow("camera RAW in the same container is not HEIF")
        << box("ftyp", QByteArray("crx ") + B32(1) + "crx isom") + box("moov", {}) << "not mine";
    QTest::newRow("ftyp that is not the first box") << box("free", {}) + whole << "not mine";
}

void TestImageInfoContainers::heif()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeHeif, bytes)), expected);
}

// A 16 GiB sparse file whose meta, iprp and ipma boxes run to its end, the ipma declaring
// 2^32 - 1 entries: the entries read are bounded by bytes, not by the declared count.
void TestImageInfoContainers::heifHugeSparseIpma()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("sparse.heic");
    const QByteArray toEnd = B32(0);
    // Size 0 in nested boxes makes each run to the end of the file. The hole reads as zeros, that
    // is as three-byte entries for item 0 without properties. All 2^32 - 1 of them take about 12.9
    // of the 17.2 billion bytes, so the end of the file would not cut a full walk short.
    const QByteArray header =
        ftyp("heic") + toEnd + "meta" + B32(0) + fullBox("pitm", 0, 0, B16(1)) + toEnd + "iprp" +
        box("ipco", ispe(640, 480)) + toEnd + "ipma" + B32(0) + B32(0xffffffff);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(header) == header.size());
    if (!f.resize(qint64(16) << 30))
        QSKIP("the temporary folder's file system does not take a 16 GiB sparse file");
    // Closing writes out what is buffered before the file is opened again by name.
    f.close();
    // Shared with the thread, which may outlive this function when the time limit passes; a local
    // captured by reference would then dangle.
    auto result = std::make_shared<ProbeResult>();
    const bool finished = hangcheck::finishesWithin(std::chrono::seconds(20), [path, result] {
        if (auto src = Source::open(QFile::encodeName(path).toStdString()))
            *result = probeHeif(*src);
    });
    // This has to come before *result is read: until the thread has finished, it may still be
    // writing there.
    QVERIFY2(finished, "reading the ipma entries did not end");
    QCOMPARE(describe(*result), QString("damaged"));
}

void TestImageInfoContainers::heifOrientation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("orientation");

    // Turned counter-clockwise by the row's quarter turns, then mirrored: not, left-right,
    // top-bottom. imir's axis 0 flips top and bottom, axis 1 left and right.
    const int rotateThenMirror[4][3] = {{1, 2, 4}, {8, 7, 5}, {3, 4, 2}, {6, 5, 7}};
    // Maps the imir axis to a column of rotateThenMirror: axis 0 (top-bottom) to column 2, axis 1
    // (left-right) to column 1. mirrorThenRotate has no unmirrored column, so its lookup subtracts
    // 1.
    const int column[2] = {2, 1};
    // Mirrored first (left-right, top-bottom), then turned.
    const int mirrorThenRotate[4][2] = {{2, 4}, {5, 7}, {4, 2}, {7, 5}};
    const QString size = "40x30 8x3 dpi 0";
    for (int turns = 0; turns < 4; ++turns) {
        const QByteArray turn = irot(turns);
        QTest::addRow("irot %d, no imir", turns * 90)
            << heifFile(ispe(40, 30) + turn, ipma({{1, "\x01\x82"}})) << size
            << rotateThenMirror[turns][0];
        for (int axis = 0; axis < 2; ++axis) {
            // Both rows below use the same boxes, and only the index order in ipma differs. For
            // one turn and axis 0, turning first gives rotateThenMirror[1][2] = 5 and mirroring
            // first gives mirrorThenRotate[1][1] = 7.
            const QByteArray props = ispe(40, 30) + turn + imir(axis);
            QTest::addRow("irot %d then imir axis %d", turns * 90, axis)
                << heifFile(props, ipma({{1, "\x01\x82\x83"}})) << size
                << rotateThenMirror[turns][column[axis]];
            QTest::addRow("imir axis %d then irot %d", axis, turns * 90)
                << heifFile(props, ipma({{1, "\x01\x83\x82"}})) << size
                << mirrorThenRotate[turns][column[axis] - 1];
        }
    }
    // 0 means that the file states no orientation, unlike an irot of 0 turns, which gives 1.
    QTest::newRow("neither: the file gives none")
        << heifFile(ispe(40, 30), ipma({{1, "\x01"}})) << size << 0;
    QTest::newRow("imir alone, listed before ispe")
        << heifFile(imir(1) + ispe(40, 30), ipma({{1, "\x02\x81"}})) << size << 2;
    // 0xfd has 1 in its low two bits and 0xfe has 0 in its lowest, so this is one turn and then
    // axis 0: orientation 5.
    QTest::newRow("reserved bits of irot and imir ignored")
        << heifFile(ispe(40, 30) + irot(0xfd) + imir(0xfe), ipma({{1, "\x01\x82\x83"}})) << size
        << 5;
    QTest::newRow("irot of another item")
        << heifFile(ispe(40, 30) + irot(1), ipma({{1, "\x01"}, {2, "\x01\x02"}})) << size << 0;
    // Adding the two would make four quarter turns and give 1; the first alone, three turns, gives
    // 6.
    QTest::newRow("only the first irot counts")
        << heifFile(ispe(40, 30) + irot(3) + irot(1), ipma({{1, "\x01\x82\x83"}})) << size << 6;
    QTest::newRow("irot cut short")
        << heifFile(ispe(40, 30) + box("irot", {}) + imir(0), ipma({{1, "\x01\x82\x83"}})) << size
        << 4;
    QTest::newRow("imir cut short")
        << heifFile(ispe(40, 30) + irot(1) + box("imir", {}), ipma({{1, "\x01\x82\x83"}})) << size
        << 8;
    // Index 127 names nothing among two properties; the irot and ispe listed after it must still
    // count.
    QTest::newRow("an index past ipco skipped, the others read")
        << heifFile(irot(3) + ispe(40, 30), ipma({{1, "\x7f\x81\x02"}})) << size << 6;
    const QByteArray whole = heifFile(ispe(40, 30) + irot(1), ipma({{1, "\x01\x02"}}));
    QTest::newRow("the file ends inside irot")
        << whole.left(whole.indexOf("irot") + 4) << "damaged" << 0;
}

// The shown picture's EXIF orientation comes from irot and imir, in the item's order; the
// size stays as ispe stores it.
void TestImageInfoContainers::heifOrientation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, orientation);
    const auto result = probe(probeHeif, bytes);
    QCOMPARE(describe(result), expected);
    // result can be dereferenced here, because an empty one describes as "not mine", which no row
    // expects, and the comparison above would already have returned.
    QCOMPARE(result->orientation, orientation);
}

void TestImageInfoContainers::jpeg2000_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // 100 - 10 by 50 - 5 gives 90x45, and depth code 0x0b is 11 + 1 = 12 bits.
    QTest::newRow("codestream: size less the image offset")
        << codestream(siz(100, 50, 10, 5, QByteArray("\x0b\x01\x01", 3))) << "90x45 12x1 dpi 0";
    // 0x8f is the sign bit plus 15, so 16 bits; the sign must not leak into the depth.
    QTest::newRow("codestream: signed 16-bit components")
        << codestream(siz(8, 4, 0, 0, QByteArray("\x8f\x01\x01\x8f\x01\x01\x8f\x01\x01", 9)))
        << "8x4 16x3 dpi 0";
    // The length claims room for a second component while the count says one.
    QTest::newRow("codestream: SIZ length disagrees with the component count")
        << codestream(siz(8, 4, 0, 0, QByteArray("\x07\x01\x01", 3), 3)) << "damaged";
    QTest::newRow("codestream: offset not below the size")
        << codestream(siz(8, 4, 8, 0, QByteArray("\x07\x01\x01", 3))) << "damaged";
    // Twenty bytes end just after the horizontal offset: width and height are there, the vertical
    // offset is not.
    QTest::newRow("codestream cut inside SIZ")
        << codestream(siz(8, 4, 0, 0, QByteArray("\x07\x01\x01", 3))).left(20) << "damaged";
    // 11811 samples per metre * 0.0254 is 299.9994, reported as 300.
    QTest::newRow("jp2: display resolution 300 dpi")
        << jp2File(ihdr(40, 30, 3, 7) + box("res ", resolution("resd", 11811, 1, 0)))
        << "40x30 8x3 dpi 300";
    // 2835 / 100 * 10^2 is 2835 per metre, which is 72 dpi after rounding.
    QTest::newRow("jp2: capture resolution with an exponent")
        << jp2File(ihdr(40, 30, 1, 15) + box("res ", resolution("resc", 2835, 100, 2)))
        << "40x30 16x1 dpi 72";
    // The capture box comes first in the file, so taking the first resolution found would give 72.
    QTest::newRow("jp2: display resolution wins over capture")
        << jp2File(ihdr(40, 30, 1, 7) +
                   box("res ", resolution("resc", 2835, 1, 0) + resolution("resd", 11811, 1, 0)))
        << "40x30 8x1 dpi 300";
    QTest::newRow("jp2: zero denominator gives no resolution")
        << jp2File(ihdr(40, 30, 1, 7) + box("res ", resolution("resd", 11811, 0, 0)))
        << "40x30 8x1 dpi 0";
    // ihdr's 0xff defers to bpcc, whose first byte 0x0b means 12 bits; the second component's 8
    // bits are not reported.
    QTest::newRow("jp2: depths differ, first from bpcc")
        << jp2File(ihdr(40, 30, 2, 0xff) + box("bpcc", QByteArray("\x0b\x07", 2)))
        << "40x30 12x2 dpi 0";
    QTest::newRow("jp2: depths differ, no bpcc, first from the codestream")
        << jp2File(ihdr(40, 30, 2, 0xff),
                   box("jp2c",
                       codestream(siz(40, 30, 0, 0, QByteArray("\x0b\x01\x01\x07\x01\x01", 6)))))
        << "40x30 12x2 dpi 0";
    QTest::newRow("jp2: depths differ and nothing tells them")
        << jp2File(ihdr(40, 30, 2, 0xff)) << "damaged";
    // Neither ftyp nor jp2h is present, so the signature followed by a codestream has to be
    // enough.
    QTest::newRow("jp2: no header box, sizes from the codestream")
        << Jp2Signature + box("jp2c", codestream(siz(20, 10, 0, 0, QByteArray("\x07\x01\x01", 3))))
        << "20x10 8x1 dpi 0";
    QTest::newRow("jp2: zero width in ihdr") << jp2File(ihdr(0, 30, 3, 7)) << "damaged";
    QTest::newRow("jp2: signature only") << Jp2Signature << "damaged";
    // The first marker matches a codestream, but the second is 0xff52 where SIZ (0xff51) must
    // follow.
    QTest::newRow("neither signature")
        << QByteArray("\xff\x4f\xff\x52", 4) + QByteArray(60, 0) << "not mine";
}

void TestImageInfoContainers::jpeg2000()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeJpeg2000, bytes)), expected);
}

void TestImageInfoContainers::everyPrefixIsSafe_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("probeIndex");
    QTest::newRow("heif") << heifFile(ispe(640, 480) + pixi(3, 8), ipma({{1, "\x81\x02"}})) << 0;
    QTest::newRow("jp2") << jp2File(ihdr(40, 30, 3, 7) +
                                    box("res ", resolution("resd", 11811, 1, 0)))
                         << 1;
}

// A file cut anywhere either keeps its header's sizes or is refused; it never yields other
// sizes, and no cut makes a probe read outside the bytes. (A cut through an optional box
// such as the resolution may lose that value only.)
void TestImageInfoContainers::everyPrefixIsSafe()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, probeIndex);
    const auto fn = probeIndex == 0 ? probeHeif : probeJpeg2000;
    const auto whole = probe(fn, bytes);
    // The uncut file is the reference for every cut, so it has to be readable itself.
    QVERIFY(whole && whole->valid);
    for (int n = 0; n < bytes.size(); ++n) {
        const auto cut = probe(fn, bytes.left(n));
        // Refusing a cut file is always acceptable; only a cut still reported as valid has to
        // agree with the whole. The resolution is left out of the comparison because it may be
        // lost.
        if (cut && cut->valid) {
            QCOMPARE(cut->width, whole->width);
            QCOMPARE(cut->height, whole->height);
            QCOMPARE(cut->bitsPerPixel(), whole->bitsPerPixel());
        }
    }
}

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestImageInfoContainers)
#include "tst_imageinfo_containers.moc"
