/*
 * Builds small image headers in memory, some well formed and some deliberately broken, and checks
 * what the header probes answer. Each test is a pair: the _data slot fills a table of input bytes
 * and expected text, and the slot of the same name runs once per row, passing the bytes through
 * probe() and comparing the text from describe(). That text is either width x height, bits per
 * channel x channels and dpi, or one of "not mine", "damaged" and "too_large". The free functions
 * write the byte layouts, so that a row needs to name only the fields it is about. Tests share no
 * state and can run in any order.
 */
#include "other_formats.h"
#include "probes.h"
#include "raw_x3f.h"
#include "testbytes.h"

#include <bit>
#include <QTest>

using namespace quarrow::imageinfo;
using namespace testbytes;

// Header probes of formats with a weak or no signature (TGA, PNM, WBMP, PICT) and of those
// whose headers hold sizes, counts and offsets to distrust (PSD, DDS, DICOM, X3F, DPX, XCF,
// MIFF).
class TestImageInfoHeaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name: tga_data() supplies the rows for tga(). Renaming only one
    // of a pair leaves the test without its table, and QFETCH then finds no data.
    void tga_data();
    void tga();
    void pnm_data();
    void pnm();
    void psd_data();
    void psd();
    void wbmp_data();
    void wbmp();
    void dds_data();
    void dds();
    void dicom_data();
    void dicom();
    void x3f_data();
    void x3f();
    void otherHeaders_data();
    void otherHeaders();
};

namespace {

// Gives the bare 18-byte header without ID, map or pixels, so that rows can append too few bytes
// on purpose.
QByteArray tgaHeader(quint8 mapType, quint8 type, quint16 mapLength, quint8 entryBits, quint16 w,
                     quint16 h, quint8 depth, quint8 descriptor, quint8 idLength = 0)
{
    // The second operand must be a QByteArray: char + char would be integer addition, and the
    // first two bytes would collapse into one number.
    return char(idLength) + QByteArray(1, char(mapType)) + char(type) + L16(0) + L16(mapLength) +
           char(entryBits) + L16(0) + L16(0) + L16(w) + L16(h) + char(depth) + char(descriptor);
}

// Adds the colour map and 64 filler bytes to the header. The filler is not a full image: 9x7 at 16
// bits would need 126 bytes, and the rows still expect a valid answer, so the probe must not
// demand complete pixel data.
QByteArray tgaFile(quint8 mapType, quint8 type, quint16 mapLength, quint8 entryBits, quint16 w,
                   quint16 h, quint8 depth, quint8 descriptor)
{
    // The size of a map entry is rounded up to whole bytes: 300 entries of 24 bits give 900 bytes,
    // and an odd entry size of 7 bits still takes 1 byte.
    return tgaHeader(mapType, type, mapLength, entryBits, w, h, depth, descriptor) +
           QByteArray(mapLength * ((entryBits + 7) / 8) + 64, '\x11');
}

// ResolutionInfo: horizontal 16.16 resolution and unit, vertical the same.
QByteArray resolutionInfo(quint32 fixed)
{
    // The argument is already in 16.16 form, so a caller with whole dpi shifts it first, as in
    // 300u << 16. Both directions get the same value.
    return B32(fixed) + B16(1) + B16(1) + B32(fixed) + B16(1) + B16(1);
}

// Writes one entry of the PSD resource section. The signature can be replaced because blocks of
// other programs share the layout and have to be stepped over.
QByteArray resource(quint16 id, const QByteArray &name, const QByteArray &data,
                    const QByteArray &signature = "8BIM")
{
    // The length byte counts towards the even size of the name field. An empty name is 1 byte and
    // gets a pad, making 2; "abc" is 4 bytes and gets none.
    QByteArray pascal = char(name.size()) + name;
    if (pascal.size() % 2)
        pascal += '\0';
    // The size field holds the unpadded length, while the data itself is padded to an even size
    // below. For 7 bytes of data the field says 7 but 8 bytes follow, so a reader that steps by
    // the field alone loses its place.
    QByteArray r = signature + B16(id) + pascal + B32(quint32(data.size())) + data;
    if (data.size() % 2)
        r += '\0';
    return r;
}

// Takes width before height like the other builders, although the file stores height first.
QByteArray psdFile(quint16 channels, quint32 w, quint32 h, quint16 depth, quint16 mode,
                   const QByteArray &resources, quint16 version = 1)
{
    // The fixed header is 26 bytes, then come the length-prefixed sections. The colour mode data
    // is left empty, so the resources follow its zero length at once.
    return "8BPS" + B16(version) + QByteArray(6, 0) + B16(channels) + B32(h) + B32(w) + B16(depth) +
           B16(mode) + B32(0) + B32(quint32(resources.size())) + resources + B32(0) + B16(0);
}

// A dxgi of 0 leaves out the extra DX10 block. fourCC must point to at least 4 bytes, as exactly 4
// are copied without looking for a terminator; rows without a code therefore pass four explicit
// zeros.
QByteArray ddsFile(quint32 w, quint32 h, quint32 pfFlags, const char *fourCC, quint32 bitCount,
                   quint32 r, quint32 g, quint32 b, quint32 a, quint32 dxgi = 0)
{
    // The parts add up to 128 bytes: the 4-byte signature and the 124 bytes that the first field
    // claims. Adding or dropping a field here would break that match.
    QByteArray d = "DDS " + L32(124) + L32(0x1007) + L32(h) + L32(w) + L32(0) + L32(0) + L32(1) +
                   QByteArray(44, 0) + L32(32) + L32(pfFlags) + QByteArray(fourCC, 4) +
                   L32(bitCount) + L32(r) + L32(g) + L32(b) + L32(a) + QByteArray(20, 0);
    if (dxgi)
        d += L32(dxgi) + L32(3) + L32(0) + L32(1) + L32(0);
    return d;
}

// DICOM elements, explicit VR little endian.
QByteArray us(quint16 group, quint16 element, quint16 value)
{
    // US uses the short element form, with a 16-bit length straight after the two VR letters.
    return L16(group) + L16(element) + "US" + L16(2) + L16(value);
}
QByteArray ui(quint16 group, quint16 element, QByteArray uid)
{
    // DICOM values have an even length, and UIDs are padded with a zero byte. The explicit little
    // endian UID has 19 characters, so 20 bytes are written and the length field says 20.
    if (uid.size() % 2)
        uid += '\0';
    return L16(group) + L16(element) + "UI" + L16(quint16(uid.size())) + uid;
}
// Nests itemBody in one item of a sequence, both of undefined length, so a reader can find their
// ends only by walking the elements up to the delimiters.
QByteArray undefinedSequence(quint16 group, quint16 element, const QByteArray &itemBody)
{
    // SQ uses the long element form: two reserved bytes, then a 32-bit length, here 0xffffffff for
    // undefined. The item tag and both delimiters in group 0xfffe carry no VR even in explicit VR
    // data, only a tag and a 32-bit length.
    return L16(group) + L16(element) + "SQ" + L16(0) + L32(0xffffffff) + L16(0xfffe) + L16(0xe000) +
           L32(0xffffffff) + itemBody + L16(0xfffe) + L16(0xe00d) + L32(0) + L16(0xfffe) +
           L16(0xe0dd) + L32(0);
}
QByteArray dicomFile(const QByteArray &syntax, const QByteArray &dataSet)
{
    // The syntax element is in explicit VR whatever syntax it names; only dataSet follows the
    // named one. No group length element is written, so the end of group 0x0002 shows only by the
    // group number of the next tag.
    return QByteArray(128, 0) + "DICM" + ui(0x0002, 0x0010, syntax) + dataSet;
}
// Implicit VR: tag and a 32-bit length, no VR.
QByteArray implicitUs(quint16 group, quint16 element, quint16 value)
{
    return L16(group) + L16(element) + L32(2) + L16(value);
}

// Type 3 marks the raw image in the rows below and type 2 a preview. No pixel data follows the 28
// bytes.
QByteArray x3fSection(quint32 type, quint32 w, quint32 h)
{
    return "SECi" + L32(0x20000) + L32(type) + L32(30) + L32(w) + L32(h) + L32(0);
}
// Header, the given image sections, the directory, and the directory's offset last.
QByteArray x3fFile(const QList<QByteArray> &sections, quint32 claimedCount = 0)
{
    QByteArray file = "FOVb" + QByteArray(60, 0);
    QByteArray entries;
    for (const QByteArray &s : sections) {
        // The offset must be taken before the section is appended. With a 64-byte file header and
        // 28-byte sections, the entries point to 64, 92 and 120, and the directory starts at 148.
        entries += L32(quint32(file.size())) + L32(quint32(s.size())) + "IMA2";
        file += s;
    }
    const quint32 dir = quint32(file.size());
    file += "SECd" + L32(0x20000) + L32(claimedCount ? claimedCount : quint32(sections.size())) +
            entries;
    // The reader starts from these last 4 bytes, so anything appended after them would be taken
    // for the directory offset.
    return file + L32(dir);
}

QByteArray xcfProperty(quint32 id, const QByteArray &payload)
{
    // The length is that of the payload alone, without the 8 bytes of id and length.
    return B32(id) + B32(quint32(payload.size())) + payload;
}
QByteArray xcfResolution(float x, float y)
{
    // The floats are stored by their bit pattern in big endian order. A plain conversion to
    // quint32 would store 299 for 299.6 instead of its float bits.
    return xcfProperty(19, B32(std::bit_cast<quint32>(x)) + B32(std::bit_cast<quint32>(y)));
}
// Canvas, base type, the precision from version 4 on, the properties and their end, then
// empty layer and channel lists.
QByteArray xcfFile(const QByteArray &version, quint32 w, quint32 h, quint32 base,
                   const QByteArray &properties = {}, quint32 precision = 150)
{
    // The version must be 4 characters for the offsets used in the rows to hold: 9 + 4 + 1 bytes
    // of signature, version and terminator, then three 32-bit fields, make 26 bytes.
    QByteArray file = "gimp xcf " + version + '\0' + B32(w) + B32(h) + B32(base);
    // A plain byte-wise comparison is enough here. The first version is spelled "file", and as 'f'
    // sorts before 'v' it gets no precision field; "v003" gets none either, while "v011" does.
    if (version >= "v004")
        file += B32(precision);
    // A property with id 0 and no payload ends the list, and the two zeros end the empty layer and
    // channel lists.
    return file + properties + xcfProperty(0, {}) + B32(0) + B32(0);
}

QByteArray miffFile(const QByteArray &header)
{
    // A colon followed by 0x1A ends the text header. The 64 zero bytes stand in for pixels and are
    // not sized to the image.
    return "id=ImageMagick\n" + header + "\n\f\n:\x1a" + QByteArray(64, '\0');
}

} // namespace

void TestImageInfoHeaders::tga_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The alpha bits in the low part of the descriptor do not make a fourth channel at 16 bits:
    // with 1 set, the answer is still 5 bits and 3 channels.
    QTest::newRow("true colour 16 bits (5-5-5)")
        << tgaFile(0, 2, 0, 0, 9, 7, 16, 1) << "9x7 5x3 dpi 0";
    QTest::newRow("RLE grey with alpha") << tgaFile(0, 11, 0, 0, 9, 7, 16, 8) << "9x7 8x2 dpi 0";
    QTest::newRow("grey 16 bits") << tgaFile(0, 3, 0, 0, 9, 7, 16, 0) << "9x7 16x1 dpi 0";
    QTest::newRow("colour-mapped, 16-bit index")
        << tgaFile(1, 1, 300, 24, 9, 7, 16, 0) << "9x7 16x1 dpi 0";
    // A 32-bit pixel counts as 4 channels even when the descriptor claims no alpha bits.
    QTest::newRow("32 bits with its alpha bits unset")
        << tgaFile(0, 2, 0, 0, 9, 7, 32, 0) << "9x7 8x4 dpi 0";
    // TGA has no signature, so implausible fields are the only ground for refusal. That is why
    // broken headers here expect "not mine" and not "damaged": the bytes may belong to another
    // format.
    QTest::newRow("ASCII text") << QByteArray("Hello, this is a plain text file.\n") << "not mine";
    QTest::newRow("all zeros") << QByteArray(64, 0) << "not mine";
    QTest::newRow("no image data type") << tgaFile(0, 0, 0, 0, 9, 7, 24, 0) << "not mine";
    QTest::newRow("depth the type does not have") << tgaFile(0, 2, 0, 0, 9, 7, 17, 0) << "not mine";
    QTest::newRow("colour-mapped without a map") << tgaFile(0, 1, 0, 0, 9, 7, 8, 0) << "not mine";
    QTest::newRow("map entry size not a colour size")
        << tgaFile(1, 1, 256, 7, 9, 7, 8, 0) << "not mine";
    QTest::newRow("interleave bits set") << tgaFile(0, 2, 0, 0, 9, 7, 24, 0x40) << "not mine";
    QTest::newRow("more alpha bits than 24-bit pixels hold")
        << tgaFile(0, 2, 0, 0, 9, 7, 24, 8) << "not mine";
    QTest::newRow("zero width") << tgaFile(0, 2, 0, 0, 0, 7, 24, 0) << "not mine";
    // The map needs 256 x 3 = 768 bytes and only 100 follow.
    QTest::newRow("ends inside the colour map")
        << tgaHeader(1, 1, 256, 24, 9, 7, 8, 0) + QByteArray(100, 0) << "not mine";
    QTest::newRow("ends inside the ID field")
        << tgaHeader(0, 2, 0, 0, 9, 7, 24, 0, 200) + QByteArray(10, 0) << "not mine";
}

void TestImageInfoHeaders::tga()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeTga, bytes)), expected);
}

void TestImageInfoHeaders::pnm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Literals are wrapped in QByteArray because a bare string literal would enter the table as a
    // QString and not match the type of the "bytes" column.
    QTest::newRow("comments between every token")
        << QByteArray("P5#a\n 3 # w\n#x\n2\n# max\n65535\n") + QByteArray(12, 0)
        << "3x2 16x1 dpi 0";
    // The bit depth is the whole-byte size that maxval needs: 255 fits in 8 bits, while 256 and
    // the 4095 further down both give 16.
    QTest::newRow("maxval 255 is 8 bits")
        << QByteArray("P6 3 2 255\n") + QByteArray(18, 0) << "3x2 8x3 dpi 0";
    QTest::newRow("maxval 256 needs 16 bits")
        << QByteArray("P3\n3 2\n256\n1 2 3") << "3x2 16x3 dpi 0";
    // Bitmap rows are packed to whole bytes: 17 pixels take 3 bytes, so 3 rows take 9.
    QTest::newRow("P4 has no maxval")
        << QByteArray("P4\n17 3\n") + QByteArray(9, 0) << "17x3 1x1 dpi 0";
    QTest::newRow("PAM RGB with alpha")
        << QByteArray("P7\nWIDTH 4\nHEIGHT 2\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n")
        << "4x2 8x4 dpi 0";
    QTest::newRow("PAM 16-bit grey, keys in another order")
        << QByteArray("P7\nMAXVAL 4095\nDEPTH 1\nHEIGHT 2\nWIDTH 4\nENDHDR\n") << "4x2 16x1 dpi 0";
    QTest::newRow("PAM without ENDHDR")
        << QByteArray("P7\nWIDTH 4\nHEIGHT 2\nDEPTH 1\nMAXVAL 1\n") << "damaged";
    QTest::newRow("PAM with an unknown key")
        << QByteArray("P7\nWIDTH 4\nFOO 2\nENDHDR\n") << "damaged";
    // The number does not fit in 32 bits. It has to be reported as too large, neither wrapped to a
    // small width nor called damaged.
    QTest::newRow("width beyond the limit")
        << QByteArray("P5 99999999999999 2 255\n") << "too_large";
    QTest::newRow("PAM height beyond the limit")
        << QByteArray("P7\nWIDTH 4\nHEIGHT 1048577\nDEPTH 1\nMAXVAL 255\nENDHDR\n") << "too_large";
    QTest::newRow("maxval 0") << QByteArray("P5 3 2 0\n") << "damaged";
    QTest::newRow("maxval beyond 16 bits") << QByteArray("P5 3 2 65536\n") << "damaged";
    QTest::newRow("zero height") << QByteArray("P5 3 0 255\n") << "damaged";
    QTest::newRow("header cut short") << QByteArray("P6\n3") << "damaged";
    // P1 followed by a space is enough to claim the file, so the failure comes later and is
    // "damaged". P5x below has no separator after the signature and is not claimed.
    QTest::newRow("words where numbers belong")
        << QByteArray("P1 is the name of a pin") << "damaged";
    QTest::newRow("P8 is no PNM") << QByteArray("P8 3 2 255\n") << "not mine";
    QTest::newRow("P5 glued to a word") << QByteArray("P5x 3 2 255\n") << "not mine";
}

void TestImageInfoHeaders::pnm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probePnm, bytes)), expected);
}

void TestImageInfoHeaders::psd_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Its 7 data bytes force a pad byte, so the resolution that follows is found only if the
    // reader skips the padding too.
    const QByteArray other = resource(0x0404, "", QByteArray(7, 'x'));
    QTest::newRow("resolution after another resource with an odd size")
        << psdFile(3, 40, 30, 8, 3, other + resource(0x03ed, "", resolutionInfo(300u << 16)))
        << "40x30 8x3 dpi 300";
    QTest::newRow("resolution after resources of other programs' signatures")
        << psdFile(3, 40, 30, 8, 3,
                   resource(0x0404, "", QByteArray(5, 'x'), "PHUT") +
                       resource(0x0001, "n", QByteArray(8, 'y'), "AgHg") +
                       resource(0x03ed, "", resolutionInfo(300u << 16)))
        << "40x30 8x3 dpi 300";
    QTest::newRow("resolution's id under another signature is not it")
        << psdFile(3, 40, 30, 8, 3, resource(0x03ed, "", resolutionInfo(300u << 16), "MeSa"))
        << "40x30 8x3 dpi 0";
    QTest::newRow("resource with a name")
        << psdFile(3, 40, 30, 8, 3, resource(0x03ed, "abc", resolutionInfo(72u << 16)))
        << "40x30 8x3 dpi 72";
    // 0x0096c000 is 150 + 0xc000 / 0x10000 = 150.75, expected as 151; cutting off the fraction
    // would give 150.
    QTest::newRow("fraction rounds to nearest")
        << psdFile(1, 40, 30, 16, 1, resource(0x03ed, "", resolutionInfo(0x0096c000)))
        << "40x30 16x1 dpi 151";
    QTest::newRow("1/65536 rounds to 0")
        << psdFile(1, 40, 30, 8, 1, resource(0x03ed, "", resolutionInfo(1))) << "40x30 8x1 dpi 0";
    // A bad resource costs only the resolution. Size and depth come from the fixed header, so they
    // are still reported, with dpi 0. The next two rows keep the same rule for whole sections.
    QTest::newRow("resource size past the section")
        << psdFile(3, 40, 30, 8, 3, "8BIM" + B16(0x0404) + B16(0) + B32(0x7fffffff))
        << "40x30 8x3 dpi 0";
    QTest::newRow("resource section past the end of the file")
        << ("8BPS" + B16(1) + QByteArray(6, 0) + B16(3) + B32(30) + B32(40) + B16(8) + B16(3) +
            B32(0) + B32(0xffffffff) + "8BIM")
        << "40x30 8x3 dpi 0";
    QTest::newRow("colour mode data length past the end")
        << ("8BPS" + B16(1) + QByteArray(6, 0) + B16(1) + B32(30) + B32(40) + B16(8) + B16(2) +
            B32(0xfffffff0))
        << "40x30 8x1 dpi 0";
    QTest::newRow("large document format") << psdFile(4, 40, 30, 8, 4, {}, 2) << "40x30 8x4 dpi 0";
    QTest::newRow("no channels") << psdFile(0, 40, 30, 8, 3, {}) << "damaged";
    // The channel limit applies to extra channels beyond those of the colour mode: RGB passes with
    // 3 + 57 = 60, while multichannel mode passes with 56 and fails with 57.
    QTest::newRow("RGB with 57 alpha channels")
        << psdFile(60, 40, 30, 8, 3, {}) << "40x30 8x60 dpi 0";
    QTest::newRow("multichannel with 56 channels")
        << psdFile(56, 40, 30, 8, 7, {}) << "40x30 8x56 dpi 0";
    QTest::newRow("multichannel with 57 channels") << psdFile(57, 40, 30, 8, 7, {}) << "damaged";
    QTest::newRow("depth 12") << psdFile(3, 40, 30, 12, 3, {}) << "damaged";
    QTest::newRow("unknown colour mode") << psdFile(3, 40, 30, 8, 10, {}) << "damaged";
    QTest::newRow("zero height") << psdFile(3, 40, 0, 8, 3, {}) << "damaged";
    QTest::newRow("version 3") << psdFile(3, 40, 30, 8, 3, {}, 3) << "damaged";
    // Height occupies bytes 14 to 17 and width 18 to 21, so 20 bytes stop in the middle of the
    // width.
    QTest::newRow("cut inside the header") << psdFile(3, 40, 30, 8, 3, {}).left(20) << "damaged";
}

void TestImageInfoHeaders::psd()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probePsd, bytes)), expected);
}

void TestImageInfoHeaders::wbmp_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // Integers carry 7 bits per byte, with the high bit set when more follow: 0x81 0x00 is 1 x 128
    // + 0 = 128. The explicit length 5 is needed because the literal holds zero bytes, at which a
    // plain conversion would stop.
    QTest::newRow("multi-byte width")
        << QByteArray("\x00\x00\x81\x00\x02", 5) + QByteArray(32, 0) << "128x2 1x1 dpi 0";
    // 9 pixels take 2 bytes per row, so 3 rows take 6. With so weak a signature the file size must
    // match exactly: 7 or 5 bytes are refused in the rows below.
    QTest::newRow("row padded to a byte")
        << QByteArray("\x00\x00\x09\x03", 4) + QByteArray(6, 0) << "9x3 1x1 dpi 0";
    QTest::newRow("one byte too many")
        << QByteArray("\x00\x00\x09\x03", 4) + QByteArray(7, 0) << "not mine";
    QTest::newRow("cut short") << QByteArray("\x00\x00\x09\x03", 4) + QByteArray(5, 0)
                               << "not mine";
    QTest::newRow("integer longer than four bytes")
        << QByteArray("\x00\x00\x81\x81\x81\x81\x01\x01", 8) << "not mine";
    QTest::newRow("extension headers")
        << QByteArray("\x00\x80\x09\x03", 4) + QByteArray(6, 0) << "not mine";
    QTest::newRow("zero width") << QByteArray("\x00\x00\x00\x03", 4) << "not mine";
}

void TestImageInfoHeaders::wbmp()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeWbmp, bytes)), expected);
}

void TestImageInfoHeaders::dds_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("DXT1") << ddsFile(64, 32, 0x4, "DXT1", 0, 0, 0, 0, 0) << "64x32 8x3 dpi 0";
    QTest::newRow("DXT5") << ddsFile(64, 32, 0x4, "DXT5", 0, 0, 0, 0, 0) << "64x32 8x4 dpi 0";
    QTest::newRow("DX10 BC7") << ddsFile(64, 32, 0x4, "DX10", 0, 0, 0, 0, 0, 98)
                              << "64x32 8x4 dpi 0";
    QTest::newRow("DX10 16-bit float RGBA")
        << ddsFile(64, 32, 0x4, "DX10", 0, 0, 0, 0, 0, 10) << "64x32 16x4 dpi 0";
    // Alpha is counted from the pixel format, not from the 32-bit pixel size: the same layout
    // without an alpha mask, in the next row, gives 3 channels.
    QTest::newRow("A8R8G8B8") << ddsFile(5, 3, 0x41, "\0\0\0\0", 32, 0xff0000, 0xff00, 0xff,
                                         0xff000000)
                              << "5x3 8x4 dpi 0";
    QTest::newRow("X8R8G8B8") << ddsFile(5, 3, 0x40, "\0\0\0\0", 32, 0xff0000, 0xff00, 0xff, 0)
                              << "5x3 8x3 dpi 0";
    // The masks are 5, 6 and 5 bits wide, and the single depth reported is 5, not the 6 of green.
    QTest::newRow("R5G6B5") << ddsFile(5, 3, 0x40, "\0\0\0\0", 16, 0xf800, 0x7e0, 0x1f, 0)
                            << "5x3 5x3 dpi 0";
    QTest::newRow("luminance 16") << ddsFile(5, 3, 0x20000, "\0\0\0\0", 16, 0xffff, 0, 0, 0)
                                  << "5x3 16x1 dpi 0";
    // Byte 4 is the low byte of the little endian header size, so this turns 124 into 125.
    QTest::newRow("header size not 124")
        << ddsFile(5, 3, 0x4, "DXT1", 0, 0, 0, 0, 0).replace(4, 1, "\x7d") << "damaged";
    QTest::newRow("width beyond the limit")
        << ddsFile(0x7fffffff, 3, 0x4, "DXT1", 0, 0, 0, 0, 0) << "too_large";
    QTest::newRow("no pixel format flags")
        << ddsFile(5, 3, 0, "\0\0\0\0", 0, 0, 0, 0, 0) << "damaged";
    QTest::newRow("cut inside the header")
        << ddsFile(5, 3, 0x4, "DXT1", 0, 0, 0, 0, 0).left(100) << "damaged";
}

void TestImageInfoHeaders::dds()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeDds, bytes)), expected);
}

void TestImageInfoHeaders::dicom_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QByteArray explicitLe = "1.2.840.10008.1.2.1";
    // The element 0x0010 is the number of rows and 0x0011 the number of columns, so 480 comes
    // first here while the answer reads 640x480.
    const QByteArray image = us(0x0028, 0x0002, 3) + us(0x0028, 0x0010, 480) +
                             us(0x0028, 0x0011, 640) + us(0x0028, 0x0100, 8);
    QTest::newRow("explicit VR") << dicomFile(explicitLe, image) << "640x480 8x3 dpi 0";
    // The nested elements have the same tags as the real ones and come first, so a search for the
    // tag alone would answer 64x64.
    QTest::newRow("an icon's sizes inside a sequence are not the image's")
        << dicomFile(
               explicitLe,
               undefinedSequence(0x0009, 0x0010, us(0x0028, 0x0010, 64) + us(0x0028, 0x0011, 64)) +
                   image)
        << "640x480 8x3 dpi 0";
    // No samples per pixel element (0x0028, 0x0002) is given here, and the probe is expected to
    // take 1 channel.
    QTest::newRow("implicit VR") << dicomFile("1.2.840.10008.1.2",
                                              implicitUs(0x0008, 0x0016, 0) +
                                                  implicitUs(0x0028, 0x0010, 256) +
                                                  implicitUs(0x0028, 0x0011, 128) +
                                                  implicitUs(0x0028, 0x0100, 16))
                                 << "128x256 16x1 dpi 0";
    QTest::newRow("no image elements") << dicomFile(explicitLe, us(0x0008, 0x0016, 1)) << "damaged";
    // Valid image elements follow, but the length swallows them; the reader must neither step past
    // the end nor resume after the bad element.
    QTest::newRow("element length past the end")
        << dicomFile(explicitLe,
                     L16(0x0008) + L16(0x0020) + "OB" + L16(0) + L32(0x7fffffff) + image)
        << "damaged";
    // Without delimiters the image elements count as content of the sequence, so their sizes must
    // not be used.
    QTest::newRow("sequence never closed")
        << dicomFile(explicitLe,
                     L16(0x0009) + L16(0x0010) + "SQ" + L16(0) + L32(0xffffffff) + image)
        << "damaged";
    QTest::newRow("no DICM at 128") << QByteArray(200, 0) << "not mine";
}

void TestImageInfoHeaders::dicom()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeDicom, bytes)), expected);
}

void TestImageInfoHeaders::x3f_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The raw section lies between two previews, so taking the first or the last section would
    // fail; the type has to decide.
    QTest::newRow("raw section beside previews")
        << x3fFile({x3fSection(2, 640, 426), x3fSection(3, 2688, 1792), x3fSection(2, 2640, 1760)})
        << "2688x1792 8x3 dpi 0";
    QTest::newRow("previews only") << x3fFile({x3fSection(2, 640, 426)}) << "damaged";
    // Reading must stop at the end of the data and keep the one real entry, not trust the count.
    QTest::newRow("directory claims more entries than it holds")
        << x3fFile({x3fSection(3, 2688, 1792)}, 0xffffffff) << "2688x1792 8x3 dpi 0";
    QTest::newRow("directory offset past the end")
        << "FOVb" + QByteArray(60, 0) + L32(0x7fffffff) << "damaged";
    QTest::newRow("raw section beyond the size limit")
        << x3fFile({x3fSection(3, 0x7fffffff, 2)}) << "too_large";
}

void TestImageInfoHeaders::x3f()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // The lambda declares ProbeResult as its return type, so readX3f's result reaches probe() in
    // the type that the probe functions in otherHeaders() return.
    QCOMPARE(describe(probe([](const Source &src) -> ProbeResult { return readX3f(src); }, bytes)),
             expected);
}

void TestImageInfoHeaders::otherHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // An index into the function table in otherHeaders(): 0 PICT, 1 DPX, 2 Photo CD, 3 XCF, 4
    // MIFF. Both places have to change together when a probe is added or moved.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("expected");

    // After a size word come top, left, bottom and right, so the picture is 30 - 0 wide and 20 - 0
    // high.
    const QByteArray frame = B16(0) + B16(0) + B16(0) + B16(20) + B16(30);
    QTest::newRow("PICT 2 without the file preamble")
        << frame + QByteArray("\x00\x11\x02\xff\x0c\x00", 6) + QByteArray(40, 0) << 0
        << "30x20 8x3 dpi 0";
    QTest::newRow("PICT 1 after the preamble")
        << QByteArray(512, 0) + frame + QByteArray("\x11\x01", 2) + QByteArray(40, 0) << 0
        << "30x20 1x1 dpi 0";
    QTest::newRow("PICT with an empty frame")
        << B16(0) + B16(5) + B16(5) + B16(5) + B16(5) + QByteArray("\x00\x11\x02\xff\x0c\x00", 6)
        << 0 << "not mine";
    QTest::newRow("text is no PICT") << QByteArray(600, 'a') << 0 << "not mine";
    // The image header starts at byte 768, after the 4-byte signature and 764 bytes. Of the four
    // bytes after the second gap, the first tells RGB from luma and the last is the bit depth,
    // 0x0a for 10.
    QTest::newRow("DPX big endian, RGB 10 bits")
        << "SDPX" + QByteArray(764, 0) + B16(0) + B16(1) + B32(2048) + B32(1556) +
               QByteArray(20, 0) + "\x32\x02\x02\x0a" + QByteArray(40, 0)
        << 1 << "2048x1556 10x3 dpi 0";
    QTest::newRow("DPX little endian, luma 16 bits")
        << "XPDS" + QByteArray(764, 0) + L16(0) + L16(1) + L32(720) + L32(576) + QByteArray(20, 0) +
               "\x06\x02\x02\x10" + QByteArray(40, 0)
        << 1 << "720x576 16x1 dpi 0";
    QTest::newRow("DPX cut before the image header")
        << "SDPX" + QByteArray(300, 0) << 1 << "damaged";
    // The bytes contain no size, so 768x512 is an answer fixed by the probe.
    QTest::newRow("Photo CD") << QByteArray(2048, 0) + "PCD_IPI" + QByteArray(100, 0) << 2
                              << "768x512 8x3 dpi 0";

    // The general decoder counts an alpha channel in every RGB and grey XCF image.
    QTest::newRow("XCF RGB, first version, resolution")
        << xcfFile("file", 640, 480, 0, xcfProperty(17, "\1") + xcfResolution(299.6f, 72)) << 3
        << "640x480 8x4 dpi 300";
    QTest::newRow("XCF grey") << xcfFile("v003", 20, 30, 1) << 3 << "20x30 8x2 dpi 0";
    // The colour count, not the stored bytes, gives the depth: 16 colours need 4 bits. The 48
    // bytes are 16 entries of 3.
    QTest::newRow("XCF indexed, 16 colours")
        << xcfFile("v003", 20, 30, 2, xcfProperty(1, B32(16) + QByteArray(48, 0))) << 3
        << "20x30 4x1 dpi 0";
    // Version 4 numbers its precisions differently from the later versions, whose rows below use
    // codes in the hundreds, so the code means something only together with the version.
    QTest::newRow("XCF 16-bit integer, version 4")
        << xcfFile("v004", 20, 30, 0, {}, 1) << 3 << "20x30 16x4 dpi 0";
    QTest::newRow("XCF half float, version 5")
        << xcfFile("v005", 20, 30, 1, {}, 450) << 3 << "20x30 16x2 dpi 0";
    QTest::newRow("XCF 32-bit float, version 11")
        << xcfFile("v011", 20, 30, 0, {}, 650) << 3 << "20x30 32x4 dpi 0";
    QTest::newRow("XCF 64-bit float")
        << xcfFile("v012", 20, 30, 0, {}, 700) << 3 << "20x30 64x4 dpi 0";
    QTest::newRow("XCF unknown precision") << xcfFile("v007", 20, 30, 0, {}, 400) << 3 << "damaged";
    QTest::newRow("XCF unknown base type") << xcfFile("file", 20, 30, 3) << 3 << "damaged";
    QTest::newRow("XCF canvas beyond the size limit")
        << xcfFile("file", 0x7fffffff, 30, 0) << 3 << "too_large";
    QTest::newRow("XCF empty canvas") << xcfFile("file", 0, 30, 0) << 3 << "damaged";
    QTest::newRow("XCF bad version") << xcfFile("v0x1", 20, 30, 0) << 3 << "damaged";
    QTest::newRow("XCF cut in the header") << xcfFile("file", 20, 30, 0).left(20) << 3 << "damaged";
    QTest::newRow("XCF property longer than the file")
        << xcfFile("file", 20, 30, 0, B32(21) + B32(0x7fffffff)) << 3 << "damaged";
    // For the "file" version, 26 bytes keep everything up to the base type and drop the end
    // property and the empty lists; the data then stops after one whole property.
    QTest::newRow("XCF property list without its end")
        << xcfFile("file", 20, 30, 0).left(26) + xcfResolution(72, 72) << 3 << "damaged";
    QTest::newRow("XCF signature alone") << QByteArray("gimp xcf ") << 3 << "damaged";
    QTest::newRow("text is no XCF") << QByteArray("gimp xcd file") << 3 << "not mine";

    QTest::newRow("MIFF RGB, resolution in pixels per inch")
        << miffFile("class=DirectClass  matte=False\ncolumns=8  rows=6  depth=8\n"
                    "Resolution=72x72  units=pixels-per-inch")
        << 4 << "8x6 8x3 dpi 72";
    // 118.11 pixels per centimetre x 2.54 is 299.9994, which rounds to 300 dpi.
    QTest::newRow("MIFF RGBA, 16 bits, pixels per centimetre")
        << miffFile("class=DirectClass matte=True columns=8 rows=6 depth=16 "
                    "resolution=118.11x118.11 units=PixelsPerCentimeter")
        << 4 << "8x6 16x4 dpi 300";
    QTest::newRow("MIFF grey, depth kept in whole bytes")
        << miffFile("colorspace=Gray columns=8 rows=6 depth=12") << 4 << "8x6 16x1 dpi 0";
    // The colon inside the braces must not be taken for the end of the header. No depth is given
    // either, and 8 bits are expected.
    QTest::newRow("MIFF grey by its type, with comments and braced values")
        << miffFile("{ made = by hand } type=Grayscale title={a b: c} columns=8 rows=6") << 4
        << "8x6 8x1 dpi 0";
    QTest::newRow("MIFF CMYK with alpha")
        << miffFile("colorspace=CMYK matte=True columns=8 rows=6 depth=8") << 4 << "8x6 8x5 dpi 0";
    QTest::newRow("MIFF palette of 16 colours")
        << miffFile("class=PseudoClass colors=16 columns=8 rows=6 depth=8") << 4 << "8x6 4x1 dpi 0";
    QTest::newRow("MIFF bilevel") << miffFile("type=Bilevel columns=8 rows=6 depth=8") << 4
                                  << "8x6 1x1 dpi 0";
    QTest::newRow("MIFF resolution without units")
        << miffFile("columns=8 rows=6 resolution=300x300") << 4 << "8x6 8x3 dpi 0";
    QTest::newRow("MIFF palette without a colour count, left to the general decoder")
        << miffFile("class=PseudoClass columns=8 rows=6") << 4 << "not mine";
    QTest::newRow("MIFF alpha trait, left to the general decoder")
        << miffFile("alpha-trait=Blend columns=8 rows=6") << 4 << "not mine";
    QTest::newRow("MIFF without rows") << miffFile("columns=8 depth=8") << 4 << "damaged";
    QTest::newRow("MIFF depth beyond 64")
        << miffFile("columns=8 rows=6 depth=65") << 4 << "damaged";
    // The number has 20 digits and exceeds even 64 bits, so the parser must notice the overflow
    // and not wrap.
    QTest::newRow("MIFF beyond the size limit")
        << miffFile("columns=99999999999999999999 rows=6") << 4 << "too_large";
    QTest::newRow("MIFF cut in the header")
        << QByteArray("id=ImageMagick columns=8 rows=6 title={ab") << 4 << "damaged";
    // At about 60,000 bytes the whole file lies within the 64 KiB that are read, so the missing
    // end is certain and the file is damaged.
    QTest::newRow("MIFF header that never ends")
        << "id=ImageMagick columns=8 rows=6 " + QByteArray(60000, 'a') << 4 << "damaged";
    // Past 64 KiB the header is the general decoder's to read: not read on, nor refused.
    QTest::newRow("MIFF header that ends after 64 KiB, left to the general decoder")
        << miffFile("columns=8 rows=6 comment={" + QByteArray(70000, 'a') + "}") << 4 << "not mine";
    QTest::newRow("MIFF header that has not ended by 64 KiB, left to the general decoder")
        << "id=ImageMagick columns=8 rows=6 " + QByteArray(100000, 'a') << 4 << "not mine";
    QTest::newRow("MIFF header ended without 0x1A")
        << QByteArray("id=ImageMagick columns=8 rows=6\n:\n") << 4 << "damaged";
    QTest::newRow("MIFF of another id") << miffFile("id=Other columns=8 rows=6") << 4 << "damaged";
    QTest::newRow("text is no MIFF")
        << QByteArray("id=ImageMagic columns=8 rows=6") << 4 << "not mine";
}

void TestImageInfoHeaders::otherHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, which);
    QFETCH(QString, expected);
    using Probe = ProbeResult (*)(const Source &);
    // The order must match the numbers in the "which" column. The index is not checked, so a row
    // with a number above 4 would read past the array.
    const Probe fns[] = {probePict, probeDpx, probePcd, probeXcf, probeMiff};
    QCOMPARE(describe(probe(fns[which], bytes)), expected);
}

// No application object is created, so tests added here cannot rely on an event loop or on
// anything else that needs one.
QTEST_APPLESS_MAIN(TestImageInfoHeaders)
#include "tst_imageinfo_headers.moc"
