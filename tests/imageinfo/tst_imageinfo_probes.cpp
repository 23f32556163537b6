/*
 * Builds small image files byte by byte and checks what the probes make of them, as text from
 * describe() such as "4x3 8x3 dpi 300" or a reason for failure. The helpers at the top assemble
 * headers, segments and chunks, which the data functions combine, often with one field broken,
 * into rows for the test of the same name. Most tests call the probes on bytes in memory;
 * hostileLayouts repeats its cases from a file, and the last two tests go through the readers that
 * take a path. Offsets inside the built files are computed by hand, so a change to a helper's
 * layout also moves the offsets written in the rows.
 */
#include "formatnames.h"
#include "imageproperties.h"
#include "probes.h"
#include "registry.h"
#include "testbytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <unistd.h>

using namespace quarrow::imageinfo;
using namespace testbytes;
using quarrow::ImageProperties;
using quarrow::Unreadable;

namespace {

// Small hand-made files for hostile layouts the fixture images do not show.

QByteArray u64le(quint64 v)
{
    QByteArray b(8, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// One 12-byte directory entry. value holds either the value itself or, when the values need more
// than four bytes, their offset from the start of the TIFF block.
struct TiffEntry
{
    quint16 tag, type;
    quint32 count, value;
};

// Little-endian classic TIFF, IFD0 at offset 8, then @p tail.
QByteArray tiff(const QList<TiffEntry> &entries, const QByteArray &tail = {})
{
    // The tail starts at 8 (header) + 2 (count) + 12 per entry + 4 (next directory), which is 26
    // for one entry and 50 for three. Rows that place a rational in the tail compute its offset
    // this way.
    QByteArray t = QByteArray("II*\0", 4) + L32(8) + L16(quint16(entries.size()));
    // A SHORT written as 32 bits little-endian has its two bytes first in the field, where a
    // reader expects them, so value serves SHORT and LONG alike.
    for (const TiffEntry &e : entries)
        t += L16(e.tag) + L16(e.type) + L32(e.count) + L32(e.value);
    return t + L32(0) + tail;
}

// Big-endian classic TIFF holding only an Orientation of @p value.
QByteArray bigEndianOrientation(quint16 value)
{
    // In big-endian order a SHORT also fills the first two bytes of the four-byte field, so the
    // value comes before its padding.
    return QByteArray("MM\0*", 4) + B32(8) + B16(1) + B16(274) + B16(3) + B32(1) + B16(value) +
           B16(0) + B32(0);
}

// The length counts its own two bytes but not the marker: 7 bytes of data give 9. It has 16 bits,
// so data may be at most 65533 bytes long.
QByteArray segment(quint8 marker, const QByteArray &data)
{
    QByteArray s(2, char(0xff));
    s[1] = char(marker);
    QByteArray length(2, 0);
    qToBigEndian(quint16(data.size() + 2), length.data());
    return s + length + data;
}

// A baseline frame header of 8-bit samples. JPEG stores the height before the width, and three
// bytes follow for each component, so three components make 15 bytes of data.
QByteArray sof(quint16 width, quint16 height, int components)
{
    QByteArray f(1, 8);
    QByteArray size(4, 0);
    qToBigEndian(height, size.data());
    qToBigEndian(width, size.data() + 2);
    f += size;
    f += char(components);
    for (int c = 0; c < components; ++c)
        f += QByteArray("\x01\x11\x00", 3);
    return segment(0xc0, f);
}

// There is no scan in these files, so a probe must get its answer from the segments up to the
// frame. The default frame reads as "16x8 8x3".
QByteArray jpeg(const QByteArray &segmentsBeforeFrame, const QByteArray &frame = sof(16, 8, 3))
{
    return QByteArray("\xff\xd8", 2) + segmentsBeforeFrame + frame + QByteArray("\xff\xd9", 2);
}

QByteArray exifSegment(const QByteArray &tiffBlock)
{
    // Offsets in the TIFF block count from its own start, behind the six-byte identifier, so the
    // same block also serves the WebP and PNG cases.
    return segment(0xe1, QByteArray("Exif\0\0", 6) + tiffBlock);
}

// The top bit of packed announces a global colour table and its low three bits give the table's
// size; 0x00 means there is none.
QByteArray gifHeader(quint16 width, quint16 height, quint8 packed)
{
    return QByteArray("GIF89a") + L16(width) + L16(height) + char(packed) + QByteArray(2, 0);
}

QByteArray bmp(qint32 width, qint32 height, quint16 bits, quint32 headerSize = 40)
{
    QByteArray info =
        L32(headerSize) + L32(quint32(width)) + L32(quint32(height)) + L16(1) + L16(bits);
    // Zeros fill the rest of the header, so compression and resolution are 0 unless a caller
    // writes over them. No pixels follow.
    info += QByteArray(int(headerSize) - info.size(), 0);
    return "BM" + L32(14 + headerSize) + L32(0) + L32(14 + headerSize) + info;
}

// The maxima are inclusive and the minima stay 0, so pcx(9, 4, ...) is an image of 10x5. The
// resolution is set to 72.
QByteArray pcx(quint16 xMax, quint16 yMax, int bits, int planes)
{
    QByteArray h(128, 0);
    h[0] = 0x0a;
    h[1] = 5;
    h[2] = 1;
    h[3] = char(bits);
    qToLittleEndian(xMax, h.data() + 8);
    qToLittleEndian(yMax, h.data() + 10);
    qToLittleEndian(quint16(72), h.data() + 12);
    h[65] = char(planes);
    return h;
}

// The default offset of 22 is the 6-byte header plus one 16-byte entry, where the image begins.
// The entry claims 32 bits per pixel whatever the image holds, so a row can tell which of the two
// the probe believes.
QByteArray icon(quint8 width, quint8 height, const QByteArray &image, quint32 offset = 22)
{
    QByteArray entry = QByteArray(1, char(width)) + char(height) + QByteArray(2, 0) + L16(1) +
                       L16(32) + L32(quint32(image.size())) + L32(offset);
    return L16(0) + L16(1) + L16(1) + entry + image;
}

QByteArray webp(const char *chunk, const QByteArray &data)
{
    // The RIFF size covers "WEBP", the chunk's name and its size (12 bytes) and the data. The
    // chunk name must have four characters, hence the space in "VP8 ".
    return "RIFF" + L32(quint32(data.size() + 12)) + "WEBP" + chunk + L32(quint32(data.size())) +
           data;
}

/** An extended WebP of 20x10 with the EXIF flag as given, then @p chunks. */
QByteArray extendedWebp(bool exifFlag, const QByteArray &chunks)
{
    // The canvas is stored as width and height less one, in 24 bits each at bytes 4 and 7: 19 and
    // 9 mean 20x10.
    QByteArray vp8x(10, 0);
    vp8x[0] = char(exifFlag ? 0x08 : 0);
    vp8x[4] = 19;
    vp8x[7] = 9;
    return webp("VP8X", vp8x) + chunks;
}

// A 16-bit BMP with the given compression and bit masks, in the header when it is longer
// than 40 bytes, else after it.
QByteArray bmp16(quint32 headerSize, quint32 compression, const QList<quint32> &masks)
{
    QByteArray b = bmp(4, 3, 16, headerSize);
    // The file header takes 14 bytes and compression sits 16 bytes into the header after it.
    b.replace(14 + 16, 4, L32(compression));
    QByteArray packed;
    for (quint32 mask : masks)
        packed += L32(mask);
    // In a longer header the masks overwrite the zeros behind its first 40 bytes and the length
    // stays the same. A 40-byte header has no room for them, so they follow it.
    if (headerSize > 40)
        b.replace(14 + 40, packed.size(), packed);
    else
        b += packed;
    return b;
}

// JNG: signature, JHDR (size, colour type, depth, JPEG compression), then @p after.
QByteArray jng(quint32 width, quint32 height, int colourType, int depth,
               const QByteArray &after = {})
{
    // JHDR has 16 bytes: the two sizes, four fields of one byte less the ones left zero here, and
    // the zeros that fill it up.
    QByteArray jhdr = B32(width) + B32(height);
    jhdr += char(colourType);
    jhdr += char(depth);
    jhdr += char(8);
    jhdr += QByteArray(5, 0);
    return QByteArray("\x8bJNG\r\n\x1a\n", 8) + pngChunk("JHDR", jhdr) + after;
}

QByteArray riffChunk(const char *id, const QByteArray &data)
{
    // Data of odd length gets a padding byte that the size does not count: a 5-byte VP8L chunk
    // says 5 but takes 6, and the next chunk starts after the padding.
    return id + L32(quint32(data.size())) + data + QByteArray(data.size() % 2, 0);
}

} // namespace

class TestImageInfoProbes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added. The names must therefore stay paired.
    void hostileLayouts_data();
    void hostileLayouts();
    void orientation_data();
    void orientation();
    void formatNames_data();
    void formatNames();
    void icoNeedsAnImageBehindItsDirectory_data();
    void icoNeedsAnImageBehindItsDirectory();
    void nothingCarriesOverBetweenFiles();
    void whyUnreadable_data();
    void whyUnreadable();

private:
    // Shared by hostileLayouts and nothingCarriesOverBetweenFiles, which use different file names
    // in it. whyUnreadable makes a directory of its own for each row.
    QTemporaryDir m_dir;
};

// Each case gives "not mine" (no probe claims it), why it is unreadable (claimed, valid false) or
// "WxH BITSxSAMPLES dpi DPI". The bytes are probed from memory and again from a file, where
// reads past the head go through the file.
void TestImageInfoProbes::hostileLayouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << QByteArray() << "not mine";

    // PNG gives pixels per metre: 11811 x 0.0254 is 299.9994, so the expected 300 also shows that
    // the DPI is rounded, not cut off.
    const QByteArray phys300 = pngChunk("pHYs", B32(11811) + B32(11811) + char(1));
    QTest::newRow("png pHYs after a large chunk")
        << png(4, 3, 8, 2, pngChunk("iTXt", QByteArray(9000, 'x')) + phys300) << "4x3 8x3 dpi 300";
    // The walk over the chunks ends at such a length, but what IHDR gave is kept.
    QTest::newRow("png chunk length past the end")
        << png(4, 3, 8, 2, B32(0x7ffffff0) + "tEXt") << "4x3 8x3 dpi 0";
    // As a signed number this length is -16, which could send a walk backwards. The pHYs right
    // behind it is not picked up either.
    QTest::newRow("png chunk length above 2^31")
        << png(4, 3, 8, 2, B32(0xfffffff0) + "tEXt" + phys300) << "4x3 8x3 dpi 0";
    // PNG itself allows this width, so the answer is a size over the limit and not damage.
    QTest::newRow("png huge width") << png(0x7fffffff, 3, 8, 2) << "too_large";
    // Colour type 2 is RGB, for which PNG allows 8 or 16 bits, and colour type 5 in the next row
    // does not exist.
    QTest::newRow("png depth not allowed for rgb") << png(4, 3, 4, 2) << "damaged";
    QTest::newRow("png unknown colour type") << png(4, 3, 8, 5) << "damaged";
    QTest::newRow("png grey 2 bit") << png(4, 3, 2, 0) << "4x3 2x1 dpi 0";
    QByteArray shortIhdr = png(4, 3, 8, 2);
    // The length is big-endian and follows the 8-byte signature, so byte 11 is its lowest byte,
    // normally 13.
    shortIhdr[11] = 12; // IHDR length
    QTest::newRow("png IHDR length not 13") << shortIhdr << "damaged";

    const TiffEntry width{256, 3, 1, 40}, height{257, 3, 1, 30};
    QTest::newRow("tiff defaults: one sample of one bit, no resolution")
        << tiff({width, height}) << "40x30 1x1 dpi 0";
    // 65535 entries of 12 bytes would need 786420 bytes, and 40 follow.
    QTest::newRow("tiff entry table past the end")
        << QByteArray("II*\0", 4) + L32(8) + L16(0xffff) + QByteArray(40, 0) << "damaged";
    QTest::newRow("tiff IFD offset inside the header")
        << QByteArray("II*\0", 4) + L32(2) + QByteArray(40, 0) << "damaged";
    QTest::newRow("tiff IFD offset past the end")
        << QByteArray("II*\0", 4) + L32(0xfffffff0) << "damaged";
    // BigTIFF entries take 20 bytes, and 2^63 x 20 comes to exactly 0 in 64 bits. A check of that
    // product against the file's size would let the count through.
    QTest::newRow("bigtiff entry count of 2^63")
        << QByteArray("II+\0", 4) + L16(8) + L16(0) + u64le(16) + u64le(1ull << 63) +
               QByteArray(64, 0)
        << "damaged";
    // A resolution that cannot be read costs the DPI alone; width and height still count.
    QTest::newRow("tiff XResolution past the end")
        << tiff({width, height, {282, 5, 1, 0xfffffff0}}) << "40x30 1x1 dpi 0";
    QTest::newRow("tiff XResolution with zero denominator")
        << tiff({width, height, {282, 5, 1, 8 + 2 + 3 * 12 + 4}}, L32(300) + L32(0))
        << "40x30 1x1 dpi 0";
    // The rational lies at 50 + 8000, well away from the directory, and 600 / 2 gives 300.
    QTest::newRow("tiff XResolution after a page of padding")
        << tiff({width, height, {282, 5, 1, 8 + 2 + 3 * 12 + 4 + 8000}},
                QByteArray(8000, 0) + L32(600) + L32(2))
        << "40x30 1x1 dpi 300";
    // Resolutions in any integer or rational type; zero and negative values are none.
    const quint32 valuePos = 8 + 2 + 3 * 12 + 4;
    QTest::newRow("tiff XResolution as a SHORT")
        << tiff({width, height, {282, 3, 1, 72}}) << "40x30 1x1 dpi 72";
    // 118 per centimetre x 2.54 is 299.72, rounded to 300. Tag 296 is the unit, where 3 means
    // centimetres.
    QTest::newRow("tiff XResolution as a LONG, unit cm as an SLONG")
        << tiff({width, height, {282, 4, 1, 118}, {296, 9, 1, 3}}) << "40x30 1x1 dpi 300";
    // Read without its sign, this would be a resolution of 4294966996.
    QTest::newRow("tiff XResolution as a negative SLONG")
        << tiff({width, height, {282, 9, 1, quint32(-300)}}) << "40x30 1x1 dpi 0";
    QTest::newRow("tiff XResolution as an SRATIONAL")
        << tiff({width, height, {282, 10, 1, valuePos}}, L32(600) + L32(2)) << "40x30 1x1 dpi 300";
    QTest::newRow("tiff XResolution as a negative SRATIONAL")
        << tiff({width, height, {282, 10, 1, valuePos}}, L32(quint32(-600)) + L32(2))
        << "40x30 1x1 dpi 0";
    QTest::newRow("tiff width as an SSHORT")
        << tiff({{256, 8, 1, 40}, height}) << "40x30 1x1 dpi 0";
    // The entry's type decides the outcome: a negative SLONG is damage, while the next row's LONG
    // with all bits set is a huge width and too large.
    QTest::newRow("tiff negative width") << tiff({{256, 9, 1, quint32(-40)}, height}) << "damaged";
    QTest::newRow("tiff width beyond the limit")
        << tiff({{256, 4, 1, 0xffffffff}, height}) << "too_large";
    // A missing BitsPerSample means one bit, as the row of defaults shows, but a zero written in
    // the file is not replaced by that default.
    QTest::newRow("tiff zero bits per sample")
        << tiff({width, height, {258, 3, 1, 0}}) << "damaged";

    // The segment claims 65520 bytes in a file of 10. The literal is split because E is a
    // hexadecimal digit and would otherwise become part of the escape before it.
    QTest::newRow("jpeg segment past the end before the frame")
        << QByteArray("\xff\xd8\xff\xe1\xff\xf0"
                      "Exif",
                      10)
        << "damaged";
    // Any number of fill bytes may stand before a marker, so the search has to end with the data
    // here.
    QTest::newRow("jpeg nothing but fill bytes")
        << QByteArray("\xff\xd8", 2) + QByteArray(200000, char(0xff)) << "damaged";
    // A valid frame follows the scan, but the search stops at the scan and does not reach it.
    QTest::newRow("jpeg scan before any frame")
        << QByteArray("\xff\xd8", 2) + segment(0xda, QByteArray(10, 0)) + sof(16, 8, 3)
        << "damaged";
    // The six bytes give precision, 8x16 and three components, but the nine bytes describing the
    // components are absent.
    QTest::newRow("jpeg frame with more components than its length holds")
        << jpeg({}, segment(0xc0, QByteArray("\x08\x00\x08\x00\x10\x03", 6))) << "damaged";
    // JPEG lets a file leave the height 0 and give it after the first scan; the probe does not
    // accept that form.
    QTest::newRow("jpeg zero height") << jpeg({}, sof(16, 0, 3)) << "damaged";
    QTest::newRow("jpeg EXIF IFD past the end")
        << jpeg(exifSegment(QByteArray("II*\0", 4) + L32(0x7ffffff0))) << "16x8 8x3 dpi 0";
    // Offset 0 makes the letters "II" the entry count: 0x4949, or 18761 entries, in a block of 72
    // bytes. The EXIF is dropped and the frame still counts.
    QTest::newRow("jpeg EXIF IFD pointing at its own header")
        << jpeg(exifSegment(QByteArray("II*\0", 4) + L32(0) + QByteArray(64, 0)))
        << "16x8 8x3 dpi 0";
    // With one entry the rational sits at 8 + 2 + 12 + 4 = 26, the start of the tail.
    const QByteArray exif150 = exifSegment(tiff({{282, 5, 1, 8 + 2 + 12 + 4}}, L32(150) + L32(1)));
    QTest::newRow("jpeg frame after a 40 KiB EXIF block")
        << jpeg(exifSegment(
               tiff({{282, 5, 1, 8 + 2 + 12 + 4}}, L32(150) + L32(1) + QByteArray(40000, 0))))
        << "16x8 8x3 dpi 150";
    QTest::newRow("jpeg EXIF resolution as a SHORT")
        << jpeg(exifSegment(tiff({{282, 3, 1, 72}}))) << "16x8 8x3 dpi 72";
    QTest::newRow("jpeg second EXIF block ignored")
        << jpeg(exif150 + exifSegment(tiff({{282, 5, 1, 8 + 2 + 12 + 4}}, L32(99) + L32(1))))
        << "16x8 8x3 dpi 150";
    // FF 00 is a stuffed data byte and not a marker, so the search must go on past it to the real
    // frame.
    QTest::newRow("jpeg stray bytes and a stuffed zero before the frame")
        << jpeg(segment(0xfe, "comment") + QByteArray("\x00\x12\xff\x00\x34", 5))
        << "16x8 8x3 dpi 0";
    QTest::newRow("jpeg nothing but stray bytes after the start")
        << QByteArray("\xff\xd8", 2) + segment(0xfe, "comment") + QByteArray(200000, char(0x11))
        << "damaged";
    // A restart marker has no length field. Taking the next two bytes, FF C0, as its length would
    // skip the frame.
    QTest::newRow("jpeg fill bytes and restart markers before the frame")
        << jpeg(QByteArray("\xff\xff\xff\xd0", 4)) << "16x8 8x3 dpi 0";

    // 0x82 in the image descriptor announces a local table with size field 2, and the depth is one
    // more: 3 bits. To get there the extension has to be skipped block by block.
    QTest::newRow("gif local colour table after an extension")
        << gifHeader(5, 4, 0x00) + "\x21\xf9\x04" + QByteArray(4, 0) + char(0) + "\x2c" +
               QByteArray(8, 0) + char(0x82)
        << "5x4 3x1 dpi 0";
    // With no colour table to take the depth from, the answer falls back to 8 bits.
    QTest::newRow("gif no colour table at all") << gifHeader(5, 4, 0x00) + ";"
                                                << "5x4 8x1 dpi 0";
    QTest::newRow("gif extension blocks past the end") << gifHeader(5, 4, 0x00) + "\x21\xfe\xff"
                                                       << "5x4 8x1 dpi 0";
    QTest::newRow("gif cut inside the screen descriptor")
        << QByteArray("GIF89a\x05\x00", 8) << "damaged";

    QTest::newRow("bmp unknown header size") << bmp(4, 3, 24, 44) << "not mine";
    QTest::newRow("bmp negative width") << bmp(-4, 3, 24) << "damaged";
    // A negative height means rows stored from the top down. This one has no positive counterpart
    // in 32 bits, so its size must be worked out in a wider type.
    QTest::newRow("bmp most negative height") << bmp(4, INT_MIN, 24) << "too_large";
    QTest::newRow("bmp 16 bit") << bmp(4, 3, 16) << "4x3 5x3 dpi 0";
    // The widest colour mask sets the depth: 0x7e0 has six bits, red and blue have five, hence
    // 6x3.
    QTest::newRow("bmp 16 bit 5-6-5, masks after the header")
        << bmp16(40, 3, {0xf800, 0x7e0, 0x1f}) << "4x3 6x3 dpi 0";
    // The alpha mask adds a fourth sample, but its single bit leaves the depth at 5.
    QTest::newRow("bmp 16 bit 1-5-5-5, alpha masks after the header")
        << bmp16(40, 6, {0x7c00, 0x3e0, 0x1f, 0x8000}) << "4x3 5x4 dpi 0";
    QTest::newRow("bmp 16 bit 4-4-4-4, masks in a V5 header")
        << bmp16(124, 3, {0xf00, 0xf0, 0xf, 0xf000}) << "4x3 4x4 dpi 0";
    // Without the bit-field compression the masks in the header mean nothing, and 16 bits are read
    // as 5 for each colour.
    QTest::newRow("bmp 16 bit masks in a V5 header, compression none")
        << bmp16(124, 0, {0xf00, 0xf0, 0xf, 0xf000}) << "4x3 5x3 dpi 0";
    QTest::newRow("bmp 16 bit masks cut off after the header")
        << bmp16(40, 3, {}) << "4x3 5x3 dpi 0";
    QTest::newRow("bmp unknown bit count") << bmp(4, 3, 7) << "damaged";

    QByteArray vp8x(10, 0);
    vp8x[0] = 0x10;
    vp8x[4] = vp8x[5] = vp8x[6] = char(0xff); // canvas width 2^24
    QTest::newRow("webp canvas beyond the limit") << webp("VP8X", vp8x) << "too_large";
    // ALPH is a real WebP chunk, but a file must begin with VP8, VP8L or VP8X.
    QTest::newRow("webp unknown first chunk") << webp("ALPH", QByteArray(10, 0)) << "damaged";
    QTest::newRow("webp cut inside the first chunk") << webp("VP8L", "\x2f") << "damaged";
    QTest::newRow("webp lossy without its start code")
        << webp("VP8 ", QByteArray(10, 0)) << "damaged";

    // 65535 is inclusive, so the width is 65536, one more than 16 bits can hold.
    QTest::newRow("pcx widest header") << pcx(0xffff, 3, 8, 1) + "x"
                                       << "65536x4 8x1 dpi 72";
    QByteArray inverted = pcx(3, 3, 8, 1);
    inverted[4] = 9; // xMin past xMax
    QTest::newRow("pcx xMin past xMax") << inverted << "damaged";
    // Four planes of one bit form a palette index, so they count as one sample of 4 bits; three
    // planes of 8 bits, as in the DCX row, count as three samples.
    QTest::newRow("pcx four planes of one bit") << pcx(9, 4, 1, 4) << "10x5 4x1 dpi 72";
    QTest::newRow("pcx header cut short") << pcx(9, 4, 8, 3).left(60) << "damaged";
    QTest::newRow("dcx first page past the end")
        << L32(987654321) + L32(0x7ffffff0) + L32(0) << "damaged";
    // The page starts at 12, after the signature, its own offset and the zero that ends the list
    // of offsets.
    QTest::newRow("dcx first page")
        << L32(987654321) + L32(12) + L32(0) + pcx(9, 4, 8, 3) << "10x5 8x3 dpi 72";

    QTest::newRow("jng colour, pHYs before the JPEG data")
        << jng(40, 30, 10, 8, phys300 + pngChunk("JDAT", "data")) << "40x30 8x3 dpi 300";
    QTest::newRow("jng grey with alpha, 12 bits") << jng(40, 30, 12, 12) << "40x30 12x2 dpi 0";
    // Depth 20 stands for two images in the file, of 8 and 12 bits, and colour type 14 is colour
    // with alpha, hence 8x4.
    QTest::newRow("jng 8 and 12 bits, of which the 8-bit image shows")
        << jng(40, 30, 14, 20) << "40x30 8x4 dpi 0";
    QTest::newRow("jng unknown colour type") << jng(40, 30, 9, 8) << "damaged";
    QTest::newRow("jng zero width") << jng(0, 30, 10, 8) << "damaged";
    QByteArray badJhdr = jng(40, 30, 10, 8);
    // Nothing follows JHDR here, so the last byte belongs to its checksum; changing one bit leaves
    // the fields intact and the checksum wrong.
    badJhdr[badJhdr.size() - 1] = char(badJhdr[badJhdr.size() - 1] ^ 1);
    QTest::newRow("jng JHDR with a wrong checksum") << badJhdr << "damaged";
    QTest::newRow("jng cut inside JHDR") << jng(40, 30, 10, 8).left(20) << "damaged";
}

void TestImageInfoProbes::hostileLayouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(describe(probe(probeContent, bytes)), expected);

    if (expected == "not mine")
        return; // from a file, the RAW and general readers get their turn
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("case.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing writes out what QFile still buffers; Source::open below would otherwise see a file
    // that is short or empty.
    file.close();
    const auto src = Source::open(QFile::encodeName(path).toStdString());
    QVERIFY(src);
    QCOMPARE(describe(probeContent(*src)), expected);
}

void TestImageInfoProbes::orientation_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("orientation");

    // An EXIF block of 26 bytes with the Orientation as its one entry. The value fits in the
    // entry, so there is no tail.
    const auto turned = [](quint16 value) { return tiff({{274, 3, 1, value}}); };
    QTest::newRow("jpeg without EXIF") << jpeg({}) << "16x8 8x3 dpi 0" << 0;
    QTest::newRow("jpeg EXIF little-endian")
        << jpeg(exifSegment(turned(6))) << "16x8 8x3 dpi 0" << 6;
    QTest::newRow("jpeg EXIF big-endian")
        << jpeg(exifSegment(bigEndianOrientation(8))) << "16x8 8x3 dpi 0" << 8;
    // Two entries move the tail to 8 + 2 + 24 + 4 = 38.
    QTest::newRow("jpeg EXIF with resolution and orientation")
        << jpeg(exifSegment(
               tiff({{274, 3, 1, 3}, {282, 5, 1, 8 + 2 + 2 * 12 + 4}}, L32(150) + L32(1))))
        << "16x8 8x3 dpi 150" << 3;
    // EXIF defines the tag as a SHORT, but other integer types are accepted as long as the value
    // lies between 1 and 8.
    QTest::newRow("jpeg orientation as an SLONG")
        << jpeg(exifSegment(tiff({{274, 9, 1, 6}}))) << "16x8 8x3 dpi 0" << 6;
    QTest::newRow("jpeg orientation as an SSHORT")
        << jpeg(exifSegment(tiff({{274, 8, 1, 8}}))) << "16x8 8x3 dpi 0" << 8;
    QTest::newRow("jpeg orientation as an SBYTE")
        << jpeg(exifSegment(tiff({{274, 6, 1, 3}}))) << "16x8 8x3 dpi 0" << 3;
    QTest::newRow("jpeg negative orientation")
        << jpeg(exifSegment(tiff({{274, 9, 1, quint32(-6)}}))) << "16x8 8x3 dpi 0" << 0;
    QTest::newRow("jpeg orientation as ASCII is none")
        << jpeg(exifSegment(tiff({{274, 2, 1, '6'}}))) << "16x8 8x3 dpi 0" << 0;
    QTest::newRow("jpeg orientation 9 out of range")
        << jpeg(exifSegment(turned(9))) << "16x8 8x3 dpi 0" << 0;
    QTest::newRow("jpeg orientation 0 out of range")
        << jpeg(exifSegment(turned(0))) << "16x8 8x3 dpi 0" << 0;
    // Four SHORTs need 8 bytes and do not fit in the entry, so its last field is an offset, here
    // far past the end.
    QTest::newRow("jpeg orientation values past the end")
        << jpeg(exifSegment(tiff({{274, 3, 4, 0x7ffffff0}}))) << "16x8 8x3 dpi 0" << 0;
    // The cut leaves the tag, the type and half of the count.
    QTest::newRow("jpeg EXIF cut inside the orientation entry")
        << jpeg(exifSegment(turned(6).left(8 + 2 + 6))) << "16x8 8x3 dpi 0" << 0;

    const QList<TiffEntry> size{{256, 3, 1, 20}, {257, 3, 1, 10}};
    QTest::newRow("tiff orientation 5")
        << tiff(size + QList<TiffEntry>{{274, 3, 1, 5}}) << "20x10 1x1 dpi 0" << 5;
    QTest::newRow("tiff orientation as a long")
        << tiff(size + QList<TiffEntry>{{274, 4, 1, 7}}) << "20x10 1x1 dpi 0" << 7;
    QTest::newRow("tiff orientation 65535")
        << tiff(size + QList<TiffEntry>{{274, 3, 1, 65535}}) << "20x10 1x1 dpi 0" << 0;
    QTest::newRow("tiff orientation values past the end")
        << tiff(size + QList<TiffEntry>{{274, 3, 3, 0x7ffffff0}}) << "20x10 1x1 dpi 0" << 0;
    // Every far value costs a window of reads: the file's budget ends the walk long before
    // the 4000th, so the Orientation behind them is never reached.
    const auto farValuesThenOrientation = [&size](int count) {
        // Two size entries, count resolutions and the Orientation make count + 3 entries. All the
        // resolutions point to the one rational behind the directory: at 1250 for a count of 100
        // and at 48038 for 3999.
        QList<TiffEntry> entries = size;
        const quint32 rational = 8 + 2 + quint32(count + 3) * 12 + 4;
        for (int i = 0; i < count; ++i)
            entries.append({282, 5, 1, rational});
        entries.append({274, 3, 1, 6});
        return tiff(entries, L32(72) + L32(1));
    };
    // Running out of budget is no damage: what was read before, the size and the 72 DPI, is kept.
    QTest::newRow("tiff orientation behind 3999 far values, past the file's budget")
        << farValuesThenOrientation(3999) << "20x10 1x1 dpi 72" << 0;
    QTest::newRow("tiff orientation behind 100 far values")
        << farValuesThenOrientation(100) << "20x10 1x1 dpi 72" << 6;

    QTest::newRow("webp EXIF chunk after the image")
        << extendedWebp(true, riffChunk("VP8L", QByteArray(5, 0)) + riffChunk("EXIF", turned(6)))
        << "20x10 8x3 dpi 0" << 6;
    // Some writers put the identifier of a JPEG segment before the TIFF block, and it has to be
    // skipped for the offsets to fit.
    QTest::newRow("webp EXIF chunk with a JPEG segment's identifier")
        << extendedWebp(true, riffChunk("EXIF", QByteArray("Exif\0\0", 6) + turned(8)))
        << "20x10 8x3 dpi 0" << 8;
    QTest::newRow("webp EXIF flag without the chunk")
        << extendedWebp(true, riffChunk("VP8L", QByteArray(5, 0))) << "20x10 8x3 dpi 0" << 0;
    // The chunk is whole and readable, so the missing flag alone is what keeps it from being used.
    QTest::newRow("webp EXIF chunk without the flag")
        << extendedWebp(false, riffChunk("EXIF", turned(6))) << "20x10 8x3 dpi 0" << 0;
    // The 8-byte chunk header and 12 of the 26 bytes of EXIF remain.
    QTest::newRow("webp EXIF chunk cut short")
        << extendedWebp(true, riffChunk("EXIF", turned(6)).left(8 + 12)) << "20x10 8x3 dpi 0" << 0;

    const QByteArray idat = pngChunk("IDAT", QByteArray(4, 0));
    QTest::newRow("png eXIf before the image data")
        << png(4, 3, 8, 2, pngChunk("eXIf", turned(3)) + idat) << "4x3 8x3 dpi 0" << 3;
    // 3780 per metre x 0.0254 is 96.01, given as 96.
    QTest::newRow("png eXIf big-endian after pHYs")
        << png(4, 3, 8, 2,
               pngChunk("pHYs", B32(3780) + B32(3780) + char(1)) +
                   pngChunk("eXIf", bigEndianOrientation(6)) + idat)
        << "4x3 8x3 dpi 96" << 6;
    const QByteArray iend = pngChunk("IEND", {});
    QTest::newRow("png eXIf after the image data")
        << png(4, 3, 8, 2, idat + idat + pngChunk("eXIf", turned(3)) + iend) << "4x3 8x3 dpi 0"
        << 3;
    // Chunks of one size and a shorter last one, as encoders write them, show where the image
    // data ends; chunks of other sizes leave the eXIf to the search of the file's tail.
    const auto imageData = [](QList<int> sizes) {
        QByteArray chunks;
        for (int size : sizes)
            chunks += pngChunk("IDAT", QByteArray(size, 'i'));
        return chunks;
    };
    const QByteArray text = pngChunk("tEXt", "Comment\0made by hand");
    QTest::newRow("png eXIf after image data in chunks of one size")
        << png(4, 3, 8, 2,
               imageData({5000, 5000, 5000, 1000}) + text + pngChunk("eXIf", turned(6)) + iend)
        << "4x3 8x3 dpi 0" << 6;
    QTest::newRow("png eXIf after image data in chunks of any size")
        << png(4, 3, 8, 2,
               imageData({3000, 5000, 700, 1000}) + text + pngChunk("eXIf", turned(6)) + iend)
        << "4x3 8x3 dpi 0" << 6;
    // A complete eXIf chunk with a valid checksum is hidden in the image data, and the filling
    // brings that data to 5000 bytes like its neighbour. A plain search for the bytes would find
    // it; following the equal chunk sizes passes over it.
    QByteArray inData = QByteArray(100, 'i') + pngChunk("eXIf", turned(6));
    inData += QByteArray(5000 - inData.size(), 'i');
    QTest::newRow("png eXIf bytes inside image data in chunks of one size")
        << png(4, 3, 8, 2, imageData({5000}) + pngChunk("IDAT", inData) + imageData({1000}) + iend)
        << "4x3 8x3 dpi 0" << 0;
    QTest::newRow("png no eXIf after image data in chunks of one size")
        << png(4, 3, 8, 2, imageData({5000, 5000, 1000}) + text + iend) << "4x3 8x3 dpi 0" << 0;
    QByteArray badCrc = pngChunk("eXIf", turned(3));
    // The last byte is part of the checksum. The tail is searched for bytes that look like a
    // chunk, and the checksum tells a real one from chance.
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
    QTest::newRow("png eXIf after the image data with a wrong checksum")
        << png(4, 3, 8, 2, idat + badCrc + iend) << "4x3 8x3 dpi 0" << 0;
    // The text pushes the eXIf out of the part of the tail that is searched, so it is missed and
    // the orientation is unknown.
    QTest::newRow("png eXIf after the image data, then 70 KiB of text")
        << png(4, 3, 8, 2,
               idat + pngChunk("eXIf", turned(3)) + pngChunk("tEXt", QByteArray(70000, 'x')) + iend)
        << "4x3 8x3 dpi 0" << 0;
    QTest::newRow("png eXIf before the image data wins over one after it")
        << png(4, 3, 8, 2, pngChunk("eXIf", turned(3)) + idat + pngChunk("eXIf", turned(6)) + iend)
        << "4x3 8x3 dpi 0" << 3;
    QTest::newRow("png only the first eXIf counts")
        << png(4, 3, 8, 2, pngChunk("eXIf", turned(3)) + pngChunk("eXIf", turned(6)) + idat)
        << "4x3 8x3 dpi 0" << 3;
    // The first eXIf settles the matter even when it yields nothing; the second one's 6 must not
    // take its place.
    QTest::newRow("png a broken first eXIf still counts as the one")
        << png(4, 3, 8, 2,
               pngChunk("eXIf", QByteArray("II*\0", 4) + L32(0x7ffffff0)) +
                   pngChunk("eXIf", turned(6)) + idat)
        << "4x3 8x3 dpi 0" << 0;
    QTest::newRow("png eXIf cut short")
        << png(4, 3, 8, 2, pngChunk("eXIf", turned(3)).left(8 + 12)) << "4x3 8x3 dpi 0" << 0;

    // EXIF kept as hex text in a text chunk, as some programs write it into a PNG.
    const auto rawProfile = [](const char *name, const QByteArray &exif) {
        // The profile's layout is a line with its name, the byte count right-aligned in 8 columns,
        // then the bytes in hex, 72 digits or 36 bytes to a line.
        QByteArray text =
            QByteArray("\n") + name + "\n" + QByteArray::number(exif.size()).rightJustified(8);
        const QByteArray hex = exif.toHex();
        for (qsizetype i = 0; i < hex.size(); i += 72)
            text += "\n" + hex.mid(i, 72);
        return text + "\n";
    };
    const auto zText = [](const char *keyword, const QByteArray &text) {
        // The two zeros end the keyword and name the compression method. qCompress puts a 4-byte
        // length before the zlib stream, which PNG does not have, so mid(4) removes it.
        return pngChunk("zTXt", QByteArray(keyword) + '\0' + '\0' + qCompress(text).mid(4));
    };
    const QByteArray profile6 = rawProfile("exif", QByteArray("Exif\0\0", 6) + turned(6));
    QTest::newRow("png EXIF in a compressed text chunk")
        << png(4, 3, 8, 2, zText("Raw profile type exif", profile6) + idat) << "4x3 8x3 dpi 0" << 6;
    // The explicit 22 covers the 21 letters of the keyword and the zero that ends it, which a
    // plain C string would lose.
    QTest::newRow("png EXIF in a plain text chunk, without its identifier")
        << png(4, 3, 8, 2,
               pngChunk("tEXt",
                        QByteArray("Raw profile type APP1\0", 22) + rawProfile("APP1", turned(8))) +
                   idat)
        << "4x3 8x3 dpi 0" << 8;
    // Behind the keyword and its zero come the compression flag 1, the method 0, the language "en"
    // and an empty translated keyword, each text ended by a zero: 28 bytes.
    QTest::newRow("png EXIF in an international text chunk, compressed")
        << png(4, 3, 8, 2,
               pngChunk("iTXt", QByteArray("Raw profile type exif\0\1\0en\0\0", 28) +
                                    qCompress(profile6).mid(4)) +
                   idat)
        << "4x3 8x3 dpi 0" << 6;
    QTest::newRow("png EXIF text of another keyword")
        << png(4, 3, 8, 2, zText("Comment", profile6) + idat) << "4x3 8x3 dpi 0" << 0;
    // "junk" is no zlib stream. The failed inflation costs the orientation and leaves the image
    // readable.
    QTest::newRow("png EXIF text that inflates to nothing")
        << png(4, 3, 8, 2, pngChunk("zTXt", QByteArray("Raw profile type exif\0\0junk", 27)) + idat)
        << "4x3 8x3 dpi 0" << 0;
    // The eXIf chunk is preferred wherever it stands, so finding EXIF text first must not end the
    // search.
    QTest::newRow("png eXIf after the image data wins over EXIF text before it")
        << png(4, 3, 8, 2,
               zText("Raw profile type exif", profile6) + idat + pngChunk("eXIf", turned(3)) + iend)
        << "4x3 8x3 dpi 0" << 3;
}

// The orientation is read where the format keeps it; a broken or odd one is dropped without
// costing the rest of the header.
void TestImageInfoProbes::orientation()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, orientation);
    const auto result = probe(probeContent, bytes);
    QCOMPARE(describe(result), expected);
    // The comparison above ends the test when no probe claimed the bytes, so result holds a value
    // here.
    QCOMPARE(result->orientation, orientation);
}

void TestImageInfoProbes::formatNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::newRow("pcx") << pcx(9, 4, 8, 3) << "PCX";
    QTest::newRow("dcx") << L32(987654321) + L32(12) + L32(0) + pcx(9, 4, 8, 3) << "DCX";
    // The offset points into the DCX header, so the file is damaged, yet its format is still
    // named.
    QTest::newRow("broken dcx") << L32(987654321) + L32(2) << "DCX";
    QTest::newRow("jng") << jng(40, 30, 10, 8) << "JNG";
}

// The name the reader gives a format is one the Format filter offers.
void TestImageInfoProbes::formatNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    // The span does not own its memory; bytes has to outlive src and the dispatch.
    const Source src{std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                               std::size_t(bytes.size()))};
    // The empty second argument gives no file name, so the format must come from the content.
    const Dispatched found = dispatch(src, {});
    QVERIFY(found.result);
    QCOMPARE(QString::fromLatin1(found.result->format), format);
    const auto &known = quarrow::KnownFormatNames();
    QVERIFY(std::find(known.begin(), known.end(), format.toStdString()) != known.end());
}

// The icon signature is weak; without a bitmap header or PNG stream behind the first entry
// the file is left to the probes after it.
void TestImageInfoProbes::icoNeedsAnImageBehindItsDirectory_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // An icon stores its bitmap without the 14-byte file header, and with twice the height because
    // a mask follows the colours: 32 for an icon of 16.
    const QByteArray dib32 = bmp(16, 32, 32).mid(14) + QByteArray(64, 0);
    // The bitmap itself says 16 wide, so the expected 256x256 comes from the directory, while the
    // 32 bits become four samples of 8.
    QTest::newRow("0 means 256") << icon(0, 0, dib32) << "256x256 8x4 dpi 0";
    // The directory entry says 32 bits and the bitmap 4; the bitmap is believed.
    QTest::newRow("palette entry") << icon(16, 16, bmp(16, 32, 4).mid(14)) << "16x16 4x1 dpi 0";
    QTest::newRow("png entry") << icon(0, 0, png(256, 256, 8, 6)) << "256x256 8x4 dpi 0";
    QByteArray badCrc = png(256, 256, 8, 6);
    badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
    // Once the PNG signature is found the file is claimed, so a fault after it is damage and no
    // longer a reason to pass the file on.
    QTest::newRow("png entry with a wrong checksum") << icon(0, 0, badCrc) << "damaged";
    QTest::newRow("entry offset past the end") << icon(16, 16, dib32, 0x7ffffff0) << "not mine";
    // Offset 4 lies within the 22 bytes of header and directory, where no image can start.
    QTest::newRow("entry offset inside the directory") << icon(16, 16, dib32, 4) << "not mine";
    QTest::newRow("no image header behind the entry")
        << icon(16, 16, QByteArray(64, 'x')) << "not mine";
    // The bitmap's header size is still there to be recognised, so the file is claimed although
    // the rest of the header is cut off.
    QTest::newRow("image header cut short") << icon(16, 16, dib32.left(20)) << "damaged";
}

void TestImageInfoProbes::icoNeedsAnImageBehindItsDirectory()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    // Calling probeIco directly keeps the other probes from claiming what it refuses.
    QCOMPARE(describe(probe(probeIco, bytes)), expected);
}

// The order matters: a readable PNG goes first, then an empty file and a missing one. Both are
// compared as whole values with a fresh unreadable result, so a size or format kept from the PNG
// would show.
void TestImageInfoProbes::nothingCarriesOverBetweenFiles()
{
    QVERIFY(m_dir.isValid());
    const QString image = m_dir.filePath("image.png");
    const QString empty = m_dir.filePath("empty.png");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(png(4, 3, 8, 2));
    file.close();
    QFile emptyFile(empty);
    QVERIFY(emptyFile.open(QIODevice::WriteOnly));
    emptyFile.close();

    QVERIFY(quarrow::ReadImageProperties(QFile::encodeName(image).toStdString()).valid);
    QCOMPARE(quarrow::ReadImageProperties(QFile::encodeName(empty).toStdString()),
             unreadable(Unreadable::UnknownFormat));
    QCOMPARE(
        quarrow::ReadImageProperties(QFile::encodeName(m_dir.filePath("missing")).toStdString()),
        unreadable(Unreadable::Gone));
}

// One file per reason, as both readers of whole files see it. A file that is gone is no file
// at all to ReadImageFile; one that may not be read still is, with the reason.
void TestImageInfoProbes::whyUnreadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // setup says what happens to the file before it is read. Its words must match those tested in
    // whyUnreadable; an unknown word would leave the file as written.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");

    QTest::newRow("text") << "notes.txt" << QByteArray("Not an image at all.\n") << ""
                          << "unknown_format";
    QTest::newRow("xml that is no svg")
        << "drawing.svg" << QByteArray("<?xml version=\"1.0\"?>\n<drawing width=\"4\"/>\n") << ""
        << "unknown_format";
    // What is left is the signature, the length and name of IHDR, and the width.
    QTest::newRow("png cut short") << "cut.png" << png(4, 3, 8, 2).left(20) << ""
                                   << "damaged";
    QTest::newRow("png beyond the size bound") << "wide.png" << png(1u << 21, 3, 8, 2) << ""
                                               << "too_large";
    // The content is a valid PNG, so the missing permission is the one thing that can make it
    // unreadable.
    QTest::newRow("no read permission") << "locked.png" << png(4, 3, 8, 2) << "chmod 000"
                                        << "no_permission";
    QTest::newRow("deleted") << "deleted.png" << png(4, 3, 8, 2) << "remove"
                             << "gone";
    QTest::newRow("a folder now") << "folder.png" << QByteArray() << "folder"
                                  << "gone";
}

void TestImageInfoProbes::whyUnreadable()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    if (setup == "chmod 000" && ::geteuid() == 0)
        QSKIP("running as root, which may read any file");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (setup == "folder") {
        QVERIFY(QDir(dir.path()).mkdir(name));
    } else {
        // The file is written before its permissions are taken away, since it could not be opened
        // for writing afterwards. The end of this block closes it, so its bytes are on disk for
        // the readers.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    if (setup == "chmod 000")
        QVERIFY(QFile::setPermissions(path, {}));
    if (setup == "remove")
        QVERIFY(QFile::remove(path));

    const std::string native = QFile::encodeName(path).toStdString();
    const ImageProperties properties = quarrow::ReadImageProperties(native);
    QCOMPARE(QString(quarrow::UnreadableKey(properties.unreadable)), reason);
    QVERIFY(!properties.valid);
    const auto file = quarrow::ReadImageFile(native);
    QCOMPARE(file.has_value(), reason != "gone");
    // When both readers answer they must agree in every property compared, including the reason.
    if (file)
        QCOMPARE(file->properties, properties);
}

QTEST_APPLESS_MAIN(TestImageInfoProbes)
#include "tst_imageinfo_probes.moc"
