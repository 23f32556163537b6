// Thumbnails: which source serves a file, the upright picture, PNGs of every colour type, SVG
// drawings (that never open the files they name), the shared desktop cache, broken and hostile
// files, one open per thumbnail, and the loader's cache budget, cancelling, changed files and
// closing. The images are written by the tests.
#include "filename.h"
#include "sharedthumbnailcache.h"
#include "testimage.h"
#include "thumbnailloader.h"
#include "thumbnailmaker.h"

#include <fcntl.h>
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QtEndian>
#include <QtTest>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace quarrow;

namespace {

// RGB32 carries no alpha, so the pictures made here are opaque and take four bytes a pixel.
QImage Filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The buffer writes straight into the array it was given, so the bytes are complete when the
// function returns. A format Qt has no writer for leaves the array empty.
QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Little-endian whatever the host's order, because both the "II" form of TIFF and the sizes in a
// RIFF file are read that way.
void Put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void Put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Appends one 12-byte IFD entry with a count of one: tag (2), type (2), count (4) and value (4).
// The offsets worked out in ExifTiff() rely on this fixed length.
void PutEntry(QByteArray &out, quint16 tag, quint16 type, quint32 value)
{
    Put16(out, tag);
    Put16(out, type);
    Put32(out, 1);
    // Type 3 is a 16-bit SHORT and sits at the start of the four-byte value field, the rest being
    // zero. Orientation 6 is thus written as 06 00 00 00.
    if (type == 3) {
        Put16(out, quint16(value));
        Put16(out, 0);
    } else {
        Put32(out, value);
    }
}

/** An EXIF block (a TIFF stream) with the orientation in IFD0 and @p preview (JPEG) in IFD1. */
QByteArray ExifTiff(int orientation, const QByteArray &preview = {})
{
    // The length is given because the literal holds a zero byte, where a plain conversion from a C
    // string would stop.
    QByteArray tiff("II*\0", 4);
    // The offset of the first IFD, counted from the start of the stream: just past this eight-byte
    // header.
    Put32(tiff, 8);
    Put16(tiff, 1); // IFD0 at 8
    PutEntry(tiff, 0x0112, 3, quint32(orientation));
    // IFD1 follows IFD0 directly: header 8, entry count 2, one entry of 12 and the link to the
    // next IFD 4, which makes 26.
    const quint32 ifd1 = 8 + 2 + 12 + 4;
    // A link of zero ends the chain, so a block without a preview has IFD0 alone.
    Put32(tiff, preview.isEmpty() ? 0 : ifd1);
    if (!preview.isEmpty()) {
        Put16(tiff, 3);
        // Compression 6 declares the data of this IFD to be a JPEG.
        PutEntry(tiff, 0x0103, 3, 6);
        // The preview begins right behind IFD1: 26 + 2 + 3 * 12 + 4 = 68. Adding an entry to IFD1
        // means changing both its count and this offset.
        PutEntry(tiff, 0x0201, 4, ifd1 + 2 + 3 * 12 + 4);
        PutEntry(tiff, 0x0202, 4, quint32(preview.size()));
        Put32(tiff, 0);
        tiff += preview;
    }
    return tiff;
}

/** An APP1 "Exif" segment holding ExifTiff(). */
QByteArray ExifSegment(int orientation, const QByteArray &preview)
{
    const QByteArray tiff = ExifTiff(orientation, preview);
    QByteArray segment("\xFF\xE1", 2);
    // The length of a JPEG segment counts its own two bytes, the six of the identifier and the
    // TIFF stream, but not the marker. Without a preview that is 2 + 6 + 26 = 34. It has 16 bits
    // and is stored high byte first, so the preview must stay well below 64 KiB.
    const quint16 length = quint16(2 + 6 + tiff.size());
    segment.append(char(length >> 8)).append(char(length & 0xFF));
    segment += QByteArray("Exif\0\0", 6) + tiff;
    return segment;
}

/** @p main as a JPEG with an EXIF block (orientation, optional red preview). */
QByteArray JpegWithExif(const QImage &main, int orientation, QSize previewSize = {})
{
    const QByteArray jpeg = Encoded(main, "jpeg");
    // A default QSize is -1 x -1 and so not valid, which means no preview. The preview is red so
    // that a test can tell from the colour alone whether it or the main picture was used.
    const QByteArray preview =
        previewSize.isValid() ? Encoded(Filled(previewSize, Qt::red), "jpeg") : QByteArray();
    // The segment goes between the two-byte start marker and the rest of the file, ahead of the
    // segments the encoder wrote.
    return jpeg.left(2) + ExifSegment(orientation, preview) + jpeg.mid(2);
}

/** A JPEG of @p size in blue with an EXIF block (orientation, optional red preview). */
QByteArray JpegWithExif(QSize size, int orientation, QSize previewSize = {})
{
    return JpegWithExif(Filled(size, Qt::blue), orientation, previewSize);
}

// The CRC that PNG chunks carry, worked out bit by bit with the reflected polynomial: it starts
// from all ones and is inverted at the end. A table would gain nothing for the few bytes summed
// here.
quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The shift binds tighter than the exclusive or, so the register is shifted first and the
        // polynomial is applied when the bit that fell out was set.
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320 ^ crc >> 1 : crc >> 1;
    }
    return ~crc;
}

/** @p image as a PNG with an eXIf chunk after its header giving @p orientation. */
QByteArray PngWithExif(const QImage &image, int orientation)
{
    const QByteArray png = Encoded(image, "png");
    const QByteArray typeAndData = "eXIf" + ExifTiff(orientation);
    QByteArray chunk(4, '\0');
    // A PNG chunk's length counts its data alone, hence the four bytes taken off for the type. The
    // EXIF block without a preview gives 26.
    qToBigEndian(quint32(typeAndData.size() - 4), chunk.data());
    chunk += typeAndData;
    QByteArray crc(4, '\0');
    // The checksum covers the type and the data but not the length, so it is taken over exactly
    // these bytes.
    qToBigEndian(Crc32(typeAndData), crc.data());
    // The header chunk is 4 bytes of length, 4 of type, 13 of data and 4 of checksum. The new
    // chunk therefore lands at offset 33, before any image data.
    constexpr int AfterHeader = 8 + 25; // signature, IHDR chunk
    return png.left(AfterHeader) + chunk + crc + png.mid(AfterHeader);
}

/** @p image as an extended WebP (VP8X) with an EXIF chunk after the image giving @p orientation. */
QByteArray WebpWithExif(const QImage &image, int orientation)
{
    // Drops "RIFF", the file size and "WEBP", which are written anew below around the longer list
    // of chunks.
    const QByteArray picture = Encoded(image, "webp").mid(12); // its one image chunk
    // Appends the low 24 bits, least significant byte first. The shift is done before the mask:
    // 799 becomes 1F 03 00.
    const auto put24 = [](QByteArray &out, int value) {
        for (int byte = 0; byte < 3; ++byte)
            out.append(char(value >> 8 * byte & 0xFF));
    };
    QByteArray header("VP8X");
    // The payload of VP8X has a fixed length: four bytes of flags and three each for width and
    // height.
    Put32(header, 10);
    header += QByteArray("\x08\0\0\0", 4); // an EXIF chunk follows
    // The canvas is stored less one, so a width of 800 is written as 799.
    put24(header, image.width() - 1);
    put24(header, image.height() - 1);
    QByteArray exif("EXIF");
    const QByteArray tiff = ExifTiff(orientation);
    // The size is the true length of the data. The padding below is added afterwards and so is not
    // counted, as RIFF asks.
    Put32(exif, quint32(tiff.size()));
    exif += tiff;
    // RIFF chunks start at even offsets. The orientation block gives 8 + 26 = 34 bytes and needs
    // no padding, but a block of odd length would.
    if (exif.size() % 2)
        exif.append('\0');
    const QByteArray chunks = header + picture + exif;
    QByteArray riff("RIFF");
    // The size in the RIFF header leaves out the first eight bytes, but counts the four of "WEBP"
    // and the chunks after it.
    Put32(riff, quint32(4 + chunks.size()));
    return riff + "WEBP" + chunks;
}

/** @p image as a TIFF whose Orientation tag its writer sets from @p transformation. */
QByteArray TiffTurned(const QImage &image, QImageIOHandler::Transformations transformation)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    // Must be set before write(), which puts the tag into the file. The pixels keep their stored
    // order and are not turned.
    writer.setTransformation(transformation);
    writer.write(image);
    return bytes;
}

/** A picture red on its left half and blue on its right one. */
QImage RedLeftBlueRight(QSize size)
{
    QImage image = Filled(size, Qt::blue);
    // The painter is a temporary and ends with this statement, so the image is no longer being
    // painted on when it is returned. For an odd width the extra column stays blue.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

/** Which side of @p image is red ("left", "right", "top", "bottom" or "all"), by its quarters. */
QString RedSide(const QImage &image)
{
    // Samples at one and three quarters of each side, for example (32, 16) and (96, 48) in a 128 x
    // 64 picture. Those points lie far from the edge between the colours, which scaling blurs, and
    // the loose limits allow for JPEG's rounding.
    const auto redAt = [&image](int x, int y) {
        const QColor c = image.pixelColor(image.width() * x / 4, image.height() * y / 4);
        return c.red() > 200 && c.blue() < 60;
    };
    const bool topLeft = redAt(1, 1), topRight = redAt(3, 1);
    const bool bottomLeft = redAt(1, 3), bottomRight = redAt(3, 3);
    if (topLeft && topRight && bottomLeft && bottomRight)
        return "all";
    if (topLeft && bottomLeft && !topRight && !bottomRight)
        return "left";
    if (topRight && bottomRight && !topLeft && !bottomLeft)
        return "right";
    if (topLeft && topRight && !bottomLeft && !bottomRight)
        return "top";
    if (bottomLeft && bottomRight && !topLeft && !topRight)
        return "bottom";
    // Anything else, such as no red at all or red in one quarter or three, so that a wrong picture
    // fails a comparison with a readable word.
    return "mixed";
}

/**
 * A lossless WebP of @p width x @p height in one colour: every code has a single symbol, so
 * the pixels take no bits and the file a few bytes, however large the picture.
 */
QByteArray SolidWebp(int width, int height)
{
    QByteArray bits; // one byte per bit, least significant first
    // Appends the low bits of a value in the order a lossless WebP reads them, lowest first.
    auto put = [&](quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            bits.append(char((value >> i) & 1));
    };
    // Each side is stored less one in 14 bits: 300 is written as 299, and 16384 is the largest
    // side the field can hold.
    put(quint32(width - 1), 14);
    put(quint32(height - 1), 14);
    put(0, 1 + 3); // no alpha, version 0
    put(0, 3);     // no transform, no colour cache, no meta codes
    // The stream carries five codes in a fixed order: green with lengths, red, blue, alpha and
    // distance. Index 3 is alpha, whose one symbol must be 255 for an opaque picture. The others
    // use symbol 0, so the colour is black.
    for (int code = 0; code < 5; ++code) {
        put(1, 1); // a simple code
        put(0, 1); // of one symbol
        if (code == 3) {
            put(1, 1); // alpha: eight bits, opaque
            put(255, 8);
        } else {
            put(0, 2); // one bit, symbol 0
        }
    }
    QByteArray data(1, '\x2F');
    // Packs eight collected bits into each byte. The header and codes make 14 + 14 + 4 + 3 + 4 * 4
    // + 11 = 62 bits, so there are eight bytes and the last one holds six bits, with zeros above
    // them.
    for (qsizetype at = 0; at < bits.size(); at += 8) {
        char byte = 0;
        for (qsizetype i = at; i < std::min(at + 8, bits.size()); ++i)
            byte = char(byte | bits[i] << (i - at));
        data.append(byte);
    }
    // With the signature byte the data is nine bytes long and becomes ten. It is padded before its
    // size is written, so here the size includes the padding, and the whole file comes to 30 bytes
    // for any dimensions.
    if (data.size() % 2)
        data.append('\0');
    QByteArray chunk = QByteArray("VP8L");
    Put32(chunk, quint32(data.size()));
    chunk += data;
    QByteArray riff("RIFF");
    Put32(riff, quint32(4 + chunk.size()));
    return riff + "WEBP" + chunk;
}

/** An SVG picture made of the picture at @p target. */
QByteArray SvgNaming(const QString &target)
{
    // The path goes into the attribute by its native bytes and without XML escaping, so it must
    // hold no quote, ampersand or angle bracket.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"100\" height=\"100\"><image width=\"100\" height=\"100\" xlink:href=\"" +
           QFile::encodeName(target) + "\"/></svg>";
}

/** An SVG document of @p body inside a root with @p rootAttributes. */
QByteArray Svg(const QByteArray &body,
               const QByteArray &rootAttributes = "width=\"16\" height=\"16\"")
{
    // Body and attributes are pasted in as they are, which lets callers pass markup that uses the
    // xlink prefix without declaring it. The default root has a size but no viewBox.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           rootAttributes + ">" + body + "</svg>";
}

/** @p bytes compressed as a gzip stream, the form of an .svgz file. */
QByteArray Gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        qFatal("deflateInit2 failed");
    // deflateBound() gives the most the stream can take, so a single call with Z_FINISH is enough
    // and any result but Z_STREAM_END is a real failure.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate failed");
    // Cuts the array from the bound to what was written. total_out is read before deflateEnd()
    // gives up the stream's state.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

/** Whether the middle of @p image is @p expected, within rounding. */
bool MiddleIs(const QImage &image, QColor expected)
{
    // Two steps per channel allow for blending and conversion, while alpha must be exactly 255: a
    // colour drawn half transparent does not pass.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return std::abs(c.red() - expected.red()) <= 2 && std::abs(c.green() - expected.green()) <= 2 &&
           std::abs(c.blue() - expected.blue()) <= 2 && c.alpha() == 255;
}

// Linux reports this peak in KiB, and it never falls while the process runs. Callers compare it
// before and after a step, and growth that stays below an earlier peak leaves the difference at 0.
long PeakResidentKiB()
{
    struct rusage usage;
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// lstat() looks at the path itself and not at what a link points to. A missing path gives 0, which
// matches none of the modes the tests expect.
mode_t ModeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Judges by the middle pixel with loose limits, enough to tell the red pictures from the blue ones
// after JPEG compression and scaling.
bool IsRed(const QImage &image)
{
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return c.red() > 200 && c.blue() < 60;
}

/** The bit depth and colour type a PNG's header declares, or {0, -1} when it is no PNG. */
std::pair<int, int> PngDepthAndColourType(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {0, -1};
    // 26 bytes reach just far enough: signature 0 to 7, chunk length 8, "IHDR" 12, width 16,
    // height 20, bit depth 24 and colour type 25.
    const QByteArray head = file.read(26);
    if (head.size() < 26 || !head.startsWith("\x89PNG") || head.mid(12, 4) != "IHDR")
        return {0, -1};
    return {quint8(head[24]), quint8(head[25])};
}

/** The mean of each channel of @p image, premultiplied, in the order red, green, blue, alpha. */
std::array<double, 4> MeanColour(const QImage &image)
{
    // Premultiplied, a fully transparent pixel counts as zero in each channel. Whatever colour a
    // decoder leaves behind such a pixel then cannot shift the mean.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::array<double, 4> sum = {};
    for (int y = 0; y < premultiplied.height(); ++y) {
        for (int x = 0; x < premultiplied.width(); ++x) {
            const QRgb p = premultiplied.pixel(x, y);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
            sum[3] += qAlpha(p);
        }
    }
    // The lower bound of one keeps an empty image from dividing by zero, so its means stay 0.
    for (double &channel : sum)
        channel /= std::max(1, premultiplied.width() * premultiplied.height());
    return sum;
}

/** The largest difference of a channel's mean between two images. */
double MeanDifference(const QImage &a, const QImage &b)
{
    // Means show a shift in colour or opacity over the whole picture but are blind to position: a
    // picture with its halves swapped has the same means. QuarterDifference() covers that case.
    const std::array<double, 4> ma = MeanColour(a);
    const std::array<double, 4> mb = MeanColour(b);
    double largest = 0;
    for (std::size_t c = 0; c < ma.size(); ++c)
        largest = std::max(largest, std::abs(ma[c] - mb[c]));
    return largest;
}

/** The largest difference of a channel at the middle of each quarter of two images of one size. */
int QuarterDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    // The points are scaled to each image, so in 128 x 96 they are (32, 24), (96, 24), (32, 72)
    // and (96, 72). They lie inside the fields the PNG drawings are made of, away from the blurred
    // edges.
    for (const QPoint at : {QPoint(1, 1), QPoint(3, 1), QPoint(1, 3), QPoint(3, 3)}) {
        const QColor ca = a.pixelColor(a.width() * at.x() / 4, a.height() * at.y() / 4);
        const QColor cb = b.pixelColor(b.width() * at.x() / 4, b.height() * at.y() / 4);
        for (const int d : {ca.red() - cb.red(), ca.green() - cb.green(), ca.blue() - cb.blue(),
                            ca.alpha() - cb.alpha()})
            largest = std::max(largest, std::abs(d));
    }
    return largest;
}

/** Counts the opens and reads of one file as the kernel reports them, whoever makes them. */
class FileAccessCounter
{
public:
    // Non-blocking, so that collect() ends when the queue is empty instead of waiting for another
    // event. A failure here leaves a negative descriptor, which isValid() reports.
    explicit FileAccessCounter(const QString &path) : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // Closes are watched too: identical events in a row would be merged into one.
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(),
                                           IN_OPEN | IN_ACCESS | IN_CLOSE) < 0) {
            ::close(m_fd);
            // Marks the counter unusable and keeps the destructor from closing the descriptor a
            // second time.
            m_fd = -1;
        }
    }
    // Closing the inotify descriptor also removes its watch.
    ~FileAccessCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would own the same descriptor, and both would close it.
    Q_DISABLE_COPY_MOVE(FileAccessCounter)
    bool isValid() const { return m_fd >= 0; }

    /** Takes the events so far; they are queued as the file is used, so no wait is needed. */
    void collect()
    {
        // Aligned for the event structure, because the bytes are read through a pointer to it
        // below.
        alignas(inotify_event) char buffer[4096];
        qsizetype n;
        // One read may return several events. On an empty queue the call fails with -1, which ends
        // the loop.
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (qsizetype at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // The mask is a set of bits, so each one is tested by itself. Closes set neither
                // of the two and are passed over.
                opens += (event->mask & IN_OPEN) != 0;
                reads += (event->mask & IN_ACCESS) != 0;
                // Events vary in length: the fixed part is followed by len bytes of name, and the
                // next event starts after those.
                at += qsizetype(sizeof(inotify_event) + event->len);
            }
        }
    }

    // The counts add up over repeated calls of collect() and are not reset, so a counter is
    // created just before the step it is to measure.
    int opens = 0;
    int reads = 0;

private:
    int m_fd;
};

} // namespace

// Each test works in a fresh directory, so files, cache entries and links made for one row cannot
// reach the next. A slot ending in _data supplies the rows for the slot of the same name, which
// runs once for each of them.
class TestThumbnails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sourceChoice_data();
    void sourceChoice();
    void uprightByOrientation_data();
    void uprightByOrientation();
    void pngOfEveryColourType_data();
    void pngOfEveryColourType();
    void sharedCacheMissThenHit();
    void staleAndForeignEntriesAreRemade();
    void largerEntriesFittedToTheirBucket_data();
    void largerEntriesFittedToTheirBucket();
    void brokenFilesGiveNoThumbnail_data();
    void brokenFilesGiveNoThumbnail();
    void pathsThatAreNoFileGiveNoThumbnail();
    void contentNeverPicksTheDecoder_data();
    void contentNeverPicksTheDecoder();
    void svgThumbnails_data();
    void svgThumbnails();
    void svgReachingOutOpensNothing_data();
    void svgReachingOutOpensNothing();
    void hostileSvgsAreRefused_data();
    void hostileSvgsAreRefused();
    void oversizedImagesAreRefused_data();
    void oversizedImagesAreRefused();
    void nameThatIsNotUtf8();
    void sharedCacheFoldersArePrivate();
    void oneOpenPerThumbnail_data();
    void oneOpenPerThumbnail();
    void hostileFixturesNeverCrash();
    void rawFixturesNeverCrash();
    void loaderOpensEachFileOnce();
    void loaderKeepsItsBudget();
    void loaderNeverAsksAgainAfterAFailure();
    void changedFileIsMadeAgain_data();
    void changedFileIsMadeAgain();
    void loaderDropsQueuedWork();
    void anotherSizeStandsInWhileMade();
    void closingLeavesAStuckWorkerBehind();

private:
    // Creates the file or cuts an existing one to the new bytes, and returns its full path. The
    // file is closed on return.
    QString write(const QString &name, const QByteArray &bytes);

    // Held by pointer so that init() can replace it, which removes the old directory and its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestThumbnails::init()
{
    // Qt Test calls init() before each test function and each row of its data, not once for the
    // class.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString TestThumbnails::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // A failure ends the run, as the checking macros return without a value and cannot be used in
    // a function that returns a path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestThumbnails::sourceChoice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<int>("source");
    QTest::addColumn<QSize>("size");
    const QSize photo(1600, 1200);
    // The enumerators travel as int, which the data table and the comparisons handle without
    // registering the type.
    const auto preview = int(ThumbnailSource::EmbeddedPreview);
    const auto decode = int(ThumbnailSource::ScaledDecode);
    // The long side of 160 covers the 128 asked for and the shape is 4:3 like the photo's, so the
    // preview serves and is scaled down to 128 x 96.
    QTest::newRow("preview as large as the cell")
        << "a.jpg" << JpegWithExif(photo, 1, {160, 120}) << true << preview << QSize(128, 96);
    QTest::newRow("preview smaller than the cell")
        << "b.jpg" << JpegWithExif(photo, 1, {80, 60}) << true << decode << QSize(128, 96);
    // Large enough, but square where the photo is 4:3, so taking it would show the wrong shape.
    QTest::newRow("preview of another shape")
        << "c.jpg" << JpegWithExif(photo, 1, {160, 160}) << true << decode << QSize(128, 96);
    QTest::newRow("previews not wanted")
        << "d.jpg" << JpegWithExif(photo, 1, {160, 120}) << false << decode << QSize(128, 96);
    QTest::newRow("jpeg without preview")
        << "e.jpg" << Encoded(Filled(photo, Qt::blue), "jpeg") << true << decode << QSize(128, 96);
    // PNG bytes under a .jpg name must still decode. 300 x 600 fitted into 128 gives 64 x 128.
    QTest::newRow("png, content not extension decides")
        << "f.jpg" << Encoded(Filled({300, 600}, Qt::blue), "png") << true << decode
        << QSize(64, 128);
    // A raster picture that already fits is not enlarged, unlike the SVG icons further down.
    QTest::newRow("small image kept at its size")
        << "g.png" << Encoded(Filled({40, 30}, Qt::blue), "png") << true << decode << QSize(40, 30);
    QTest::newRow("long tail through the general decoder")
        << "h.sgi" << SgiImage(300, 150) << true << int(ThumbnailSource::Magick) << QSize(128, 64);
}

void TestThumbnails::sourceChoice()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, embedded);
    QFETCH(int, source);
    QFETCH(QSize, size);
    // No shared cache is given, so the result comes from the file itself. The second member says
    // whether embedded previews may be used.
    const Thumbnail t = MakeThumbnail(write(name, bytes), 128, {nullptr, embedded});
    QCOMPARE(int(t.source), source);
    QCOMPARE(t.image.size(), size);
    // A second witness besides the reported source: the previews are red and the pictures are not,
    // so the pixels must agree with what the result claims.
    QCOMPARE(IsRed(t.image), source == int(ThumbnailSource::EmbeddedPreview));
}

// Stored 800 x 400, red on the left: shown as the orientation says, whichever decoder reads it
// and whether or not it turns the picture itself.
void TestThumbnails::uprightByOrientation_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("source");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("redSide");
    const QImage stored = RedLeftBlueRight({800, 400});
    const auto decode = int(ThumbnailSource::ScaledDecode);
    // 800 x 400 fits into 128 as 128 x 64, and the sides swap for the orientations that turn by a
    // quarter.
    const QSize upright(128, 64), turned(64, 128);
    // Orientation 6 is shown turned 90 degrees clockwise, which brings the red left half to the
    // top. Orientation 8 turns the other way and puts it at the bottom, and 3 is a half turn that
    // puts it on the right.
    QTest::newRow("jpeg, 6") << "a.jpg" << JpegWithExif(stored, 6) << decode << turned << "top";
    QTest::newRow("jpeg, 3") << "b.jpg" << JpegWithExif(stored, 3) << decode << upright << "right";
    // The preview is one plain red, so its turning cannot be seen in the colours. The swapped
    // size, 64 x 128, is what shows that the orientation was applied to it.
    QTest::newRow("jpeg, embedded preview, 6")
        << "c.jpg" << JpegWithExif(stored, 6, {400, 200}) << int(ThumbnailSource::EmbeddedPreview)
        << turned << "all";
    // A rotation by 90 degrees is what the TIFF writer stores as orientation 6, so this row
    // expects the same as the JPEG one.
    QTest::newRow("tiff, 6") << "d.tif"
                             << TiffTurned(stored, QImageIOHandler::TransformationRotate90)
                             << decode << turned << "top";
    QTest::newRow("png eXIf, 6") << "e.png" << PngWithExif(stored, 6) << decode << turned << "top";
    QTest::newRow("png eXIf, 8") << "f.png" << PngWithExif(stored, 8) << decode << turned
                                 << "bottom";
    QTest::newRow("png eXIf, 3") << "g.png" << PngWithExif(stored, 3) << decode << upright
                                 << "right";
    QTest::newRow("png eXIf, 1") << "h.png" << PngWithExif(stored, 1) << decode << upright
                                 << "left";
    QTest::newRow("webp EXIF, 6") << "i.webp" << WebpWithExif(stored, 6) << decode << turned
                                  << "top";
}

void TestThumbnails::uprightByOrientation()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, source);
    QFETCH(QSize, size);
    QFETCH(QString, redSide);
    const Thumbnail t = MakeThumbnail(write(name, bytes), 128, {});
    QCOMPARE(int(t.source), source);
    QCOMPARE(t.image.size(), size);
    // The size alone would not tell a turn from one the other way, or a missing half turn from a
    // correct one, so the side that is red is checked too.
    QCOMPARE(RedSide(t.image), redSide);
}

// Each row holds the arguments for ImageMagick's convert, the prefix that picks its PNG writer,
// and the bit depth and colour type the file must then declare. Type 0 is grey, 2 RGB, 3 palette,
// 4 grey with alpha and 6 RGBA.
void TestThumbnails::pngOfEveryColourType_data()
{
    QTest::addColumn<QStringList>("drawing");
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("colourType");
    // Two colours, which is as many as a palette of one bit can hold.
    const QStringList halves = {
        "-size", "400x300", "xc:red", "-fill", "blue", "-draw", "rectangle 200,0 399,299"};
    // Red, blue and lime: three colours need at least two bits, so this drawing serves the deeper
    // palettes.
    const QStringList quarters = {"-size",
                                  "400x300",
                                  "xc:red",
                                  "-fill",
                                  "blue",
                                  "-draw",
                                  "rectangle 200,0 399,149",
                                  "-fill",
                                  "lime",
                                  "-draw",
                                  "rectangle 200,150 399,299"};
    // 85 is a third of 255, so this grey is exact at 2 bits (1 of 3), 4 bits (5 of 15) and 8 bits.
    // One bit cannot hold it, and that row draws in black and white instead.
    const QStringList grey = {"-size", "400x300", "xc:rgb(85,85,85)",       "-fill",
                              "white", "-draw",   "rectangle 200,0 399,299"};
    // The left half stays fully transparent and the right half takes the given fill, so one
    // picture tests both how clear areas and how drawn ones come out.
    const auto seeThrough = [](const char *fill) {
        return QStringList{
            "-size", "400x300", "xc:none", "-fill", fill, "-draw", "rectangle 200,0 399,299"};
    };
    const auto depth = [](int bits) {
        return QStringList{"-define", QStringLiteral("png:bit-depth=%1").arg(bits)};
    };
    const auto type = [](int colourType) {
        return QStringList{"-define", QStringLiteral("png:color-type=%1").arg(colourType)};
    };
    // No depth is asked for here: a single colour is expected to be written as a one-bit palette
    // by the writer's own choice.
    QTest::newRow("palette 1 bit, one colour")
        << QStringList{"-size", "400x300", "xc:red"} << "PNG:" << 1 << 3;
    QTest::newRow("palette 1 bit") << halves + depth(1) << "PNG8:" << 1 << 3;
    QTest::newRow("palette 1 bit, transparent")
        << seeThrough("red") + depth(1) << "PNG8:" << 1 << 3;
    // "PNG8:" makes ImageMagick write a palette, and the depth setting decides how many bits each
    // index takes.
    for (const int bits : {2, 4, 8})
        QTest::addRow("palette %d bit", bits) << quarters + depth(bits) << "PNG8:" << bits << 3;
    QTest::newRow("palette 8 bit, half transparent")
        << seeThrough("rgba(255,0,0,0.5)") << "PNG8:" << 8 << 3;
    QTest::newRow("grey 1 bit") << QStringList{"-size",
                                               "400x300",
                                               "xc:black",
                                               "-fill",
                                               "white",
                                               "-draw",
                                               "rectangle 200,0 399,299"} +
                                       depth(1) + type(0)
                                << "PNG:" << 1 << 0;
    for (const int bits : {2, 4, 8, 16})
        QTest::addRow("grey %d bit", bits) << grey + depth(bits) + type(0) << "PNG:" << bits << 0;
    // Colour type 0 has no alpha channel, so the clear half can only be marked by a transparent
    // colour stored beside the picture. The last row does the same for RGB.
    QTest::newRow("grey 8 bit, transparent")
        << seeThrough("white") + depth(8) + type(0) << "PNG:" << 8 << 0;
    // PNG allows RGB and the two types with an alpha channel only at 8 and 16 bits.
    for (const int bits : {8, 16}) {
        QTest::addRow("grey and alpha %d bit", bits)
            << seeThrough("rgba(170,170,170,0.5)") + depth(bits) + type(4) << "PNG:" << bits << 4;
        QTest::addRow("rgb %d bit", bits) << halves + depth(bits) + type(2) << "PNG:" << bits << 2;
        QTest::addRow("rgba %d bit", bits)
            << seeThrough("rgba(255,0,0,0.5)") + depth(bits) + type(6) << "PNG:" << bits << 6;
    }
    QTest::newRow("rgb 8 bit, transparent")
        << seeThrough("red") + depth(8) + type(2) << "PNG:" << 8 << 2;
}

void TestThumbnails::pngOfEveryColourType()
{
    QFETCH(QStringList, drawing);
    QFETCH(QString, writer);
    QFETCH(int, depth);
    QFETCH(int, colourType);
    const QString convert = QStandardPaths::findExecutable("convert");
    // Without the tool there is nothing to test, and a skip keeps that apart from a failure.
    if (convert.isEmpty())
        QSKIP("ImageMagick's convert is not installed; it writes the PNGs of every bit depth");
    const QString path = m_dir->filePath("picture.png");
    QProcess process;
    // The arguments go to the program directly and not through a shell, so brackets and spaces
    // need no quoting. The last one joins prefix and path, as in "PNG8:" followed by the file's
    // name.
    process.start(convert, drawing << writer + path);
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // Makes sure the tool wrote the kind of file the row is named for. Otherwise a different
    // choice by the tool would leave that kind untested while the row still passed.
    QCOMPARE(PngDepthAndColourType(path), std::make_pair(depth, colourType));

    const Thumbnail t = MakeThumbnail(path, 128, {nullptr, false});
    QCOMPARE(int(t.source), int(ThumbnailSource::ScaledDecode));
    QCOMPARE(t.image.size(), QSize(128, 96));
    // The reference is a full decode by Qt, brought to one format with alpha before it is scaled,
    // so that palettes and greys are blended as colours.
    const QImage reference =
        QImage(path)
            .convertToFormat(QImage::Format_ARGB32)
            .scaled(t.image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Two measures on purpose: the means catch a general shift in colour, the quarters catch parts
    // of the picture in the wrong place. The small allowances cover different scaling filters.
    QVERIFY2(MeanDifference(t.image, reference) <= 3, "the colours differ from a full decode");
    QVERIFY2(QuarterDifference(t.image, reference) <= 6, "the picture differs from a full decode");
}

void TestThumbnails::sharedCacheMissThenHit()
{
    // The cache lives inside the test's directory, so the thumbnails of the user running the tests
    // are neither read nor changed.
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    const QString path = write("photo.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    // The options hold only a pointer, so the cache must be declared first and outlive them.
    const ThumbnailOptions options{&cache, true};

    const Thumbnail first = MakeThumbnail(path, 128, options);
    QCOMPARE(int(first.source), int(ThumbnailSource::ScaledDecode));
    const QString entry = cache.thumbnailPath(path, 128);
    // The shared cache keeps a folder for each size: 128 goes to "normal".
    QVERIFY2(entry.contains("/thumbnails/normal/"), qPrintable(entry));
    // The mask keeps the user, group and other bits and drops the separate owner flags Qt reports,
    // so this means mode 0600.
    QCOMPARE(QFileInfo(entry).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    QImage stored(entry);
    // The entry names its source by URI, time and size, which is what a later lookup compares with
    // the file.
    QCOMPARE(stored.text("Thumb::URI"), QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    QCOMPARE(stored.text("Thumb::MTime"),
             QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    QCOMPARE(stored.text("Thumb::Size"), QString::number(QFileInfo(path).size()));
    // The name is the MD5 of the encoded URI in hex, which lets any program following the same
    // scheme find the entry.
    QCOMPARE(
        QFileInfo(entry).fileName(),
        QCryptographicHash::hash(QUrl::fromLocalFile(path).toEncoded(), QCryptographicHash::Md5)
                .toHex() +
            ".png");

    const Thumbnail second = MakeThumbnail(path, 128, options);
    // The file has not changed, so the same request now comes from the entry stored by the first
    // one.
    QCOMPARE(int(second.source), int(ThumbnailSource::SharedCache));
    QCOMPARE(second.image.size(), QSize(128, 64));

    // A size between the cache's sizes is made fresh and leaves the cache alone.
    QCOMPARE(int(MakeThumbnail(path, 100, options).source), int(ThumbnailSource::ScaledDecode));
    // Neither request so far was for 256, so nothing may exist there yet. The next request makes
    // that entry, and the last check finds it.
    QVERIFY(!QFile::exists(cache.thumbnailPath(path, 256)));
    QCOMPARE(int(MakeThumbnail(path, 256, options).source), int(ThumbnailSource::ScaledDecode));
    QVERIFY(QFile::exists(cache.thumbnailPath(path, 256)));
}

void TestThumbnails::staleAndForeignEntriesAreRemade()
{
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    const QString path = write("photo.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    const ThumbnailOptions options{&cache, true};
    QVERIFY(!MakeThumbnail(path, 128, options).image.isNull());

    // The file changes: the entry's time no longer matches, so it is made again and replaced.
    QFile file(path);
    // Opened for reading and writing because write-only would cut the file to nothing. Only its
    // time is to change.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A full minute, as the entry keeps the time in whole seconds and a smaller step might not
    // show.
    const QDateTime later = QFileInfo(path).lastModified().addSecs(60);
    QVERIFY(file.setFileTime(later, QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(int(MakeThumbnail(path, 128, options).source), int(ThumbnailSource::ScaledDecode));
    QCOMPARE(QImage(cache.thumbnailPath(path, 128)).text("Thumb::MTime"),
             QString::number(later.toSecsSinceEpoch()));
    // The entry made again carries the new time, so the lookup succeeds once more.
    QCOMPARE(int(MakeThumbnail(path, 128, options).source), int(ThumbnailSource::SharedCache));

    // An entry for another URI or another size of the file is not taken; one without a size,
    // as other programs may write, is judged by its URI and time.
    const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    const qint64 size = QFileInfo(path).size();
    // Each entry agrees with the file except in the one field its row is about. The third leaves
    // the size out altogether.
    const struct
    {
        QString uri;
        QString size;
        bool taken;
    } entries[] = {{"file:///somewhere/else.png", QString::number(size), false},
                   {uri, QString::number(size + 1), false},
                   {uri, QString(), true}};
    for (const auto &entry : entries) {
        // Red where the real picture is blue, so a planted entry that is used shows in the colour
        // as well as in the reported source.
        QImage foreign = Filled({128, 64}, Qt::red);
        foreign.setText("Thumb::URI", entry.uri);
        foreign.setText("Thumb::MTime", QString::number(later.toSecsSinceEpoch()));
        if (!entry.size.isEmpty())
            foreign.setText("Thumb::Size", entry.size);
        // Planted anew in each round, because a refused entry has been replaced by a fresh
        // thumbnail by the time the next round starts.
        QVERIFY(foreign.save(cache.thumbnailPath(path, 128), "png"));
        const Thumbnail t = MakeThumbnail(path, 128, options);
        QCOMPARE(t.source == ThumbnailSource::SharedCache, entry.taken);
        QCOMPARE(IsRed(t.image), entry.taken);
    }
}

// Entries other programs left larger than their bucket: scaled down when a little larger,
// passed over unread, and made afresh, when far larger or of too many pixels.
void TestThumbnails::largerEntriesFittedToTheirBucket_data()
{
    QTest::addColumn<int>("bucket");
    QTest::addColumn<QSize>("entry");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("taken");
    QTest::newRow("its size") << 128 << QSize(128, 64) << QSize(128, 64) << true;
    // 512 is exactly four times 128 and still accepted, while 1024 in the next row is eight times
    // and refused.
    QTest::newRow("four times its side") << 128 << QSize(512, 256) << QSize(128, 64) << true;
    QTest::newRow("beyond four times its side")
        << 128 << QSize(1024, 512) << QSize(128, 64) << false;
    QTest::newRow("largest bucket, twice its side")
        << 1024 << QSize(2048, 1024) << QSize(1024, 512) << true;
    // 4096 is again four times the bucket, so here the number of pixels decides: 4096 * 2048 is
    // about 8.4 million, against 2.1 million in the row before. The thumbnail made instead stays
    // at 600 x 300, as the photo is smaller than the bucket.
    QTest::newRow("largest bucket, too many pixels")
        << 1024 << QSize(4096, 2048) << QSize(600, 300) << false;
}

void TestThumbnails::largerEntriesFittedToTheirBucket()
{
    QFETCH(int, bucket);
    QFETCH(QSize, entry);
    QFETCH(QSize, size);
    QFETCH(bool, taken);
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    const QString path = write("photo.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    QImage planted = Filled(entry, Qt::red);
    planted.setText("Thumb::URI", QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    planted.setText("Thumb::MTime",
                    QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    const QString entryPath = cache.thumbnailPath(path, bucket);
    // The cache has stored nothing yet, so the folder for the bucket does not exist and has to be
    // made before planting.
    QVERIFY(QDir().mkpath(QFileInfo(entryPath).path()));
    QVERIFY(planted.save(entryPath, "png"));

    const Thumbnail t = MakeThumbnail(path, bucket, {&cache, true});
    QCOMPARE(t.source == ThumbnailSource::SharedCache, taken);
    QCOMPARE(IsRed(t.image), taken);
    QCOMPARE(t.image.size(), size);
    // An entry passed over is replaced by one that fits.
    const QSize kept = QImageReader(entryPath).size();
    // The reader takes the size from the header on disk. An entry that was used keeps its planted
    // size there, which shows that the scaling down was done on the result and not in the cache.
    QCOMPARE(kept, taken ? entry : size);
}

void TestThumbnails::brokenFilesGiveNoThumbnail_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("noise") << QByteArray(4096, '\x5A');
    // The literal is split after \x10 because the E that follows would be read as another hex
    // digit. The length is given because of the zero bytes: 6 + 6 + 4 = 16.
    QTest::newRow("jpeg start only") << QByteArray("\xFF\xD8\xFF\xE1\x00\x10"
                                                   "Exif\0\0II*\0",
                                                   16);
    QTest::newRow("png signature only") << QByteArray("\x89PNG\r\n\x1A\n", 8);
}

void TestThumbnails::brokenFilesGiveNoThumbnail()
{
    QFETCH(QByteArray, bytes);
    const Thumbnail t = MakeThumbnail(write("broken.jpg", bytes), 128, {});
    // The three signs of failure must agree: no image, no source and a message that says why.
    QVERIFY(t.image.isNull());
    QCOMPARE(int(t.source), int(ThumbnailSource::None));
    QVERIFY(!t.error.isEmpty());
}

// A FIFO would block a plain open until a writer came; no such path may hold a worker.
void TestThumbnails::pathsThatAreNoFileGiveNoThumbnail()
{
    const QString fifo = m_dir->filePath("fifo.jpg");
    // Nothing ever opens this FIFO for writing, so a blocking open would show up as a test that
    // hangs.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // The three cases fail at different points: the open itself, a directory, and a path that
    // opens but is no regular file.
    for (const QString &path : {m_dir->filePath("missing.jpg"), m_dir->path(), fifo}) {
        const Thumbnail t = MakeThumbnail(path, 128, {});
        QVERIFY2(t.image.isNull() && !t.error.isEmpty(), qPrintable(path));
    }
}

// Only formats the probes know reach a decoder, and only the one for that format: an SVG that
// names itself would recurse until the stack ran out, one that names a FIFO would wait forever.
void TestThumbnails::contentNeverPicksTheDecoder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::newRow("svg naming itself") << "self.svg"
                                       << "self.svg";
    QTest::newRow("svg naming a fifo") << "fifo.svg"
                                       << "fifo";
    // The name claims a raster format while the content is SVG, so a choice by extension as well
    // as one by content has to end without following the reference.
    QTest::newRow("svg named as a png, naming itself") << "self.png"
                                                       << "self.png";
}

void TestThumbnails::contentNeverPicksTheDecoder()
{
    QFETCH(QString, name);
    QFETCH(QString, target);
    // Made for each row, though only one names it, which keeps the set-up the same.
    QVERIFY(::mkfifo(QFile::encodeName(m_dir->filePath("fifo")).constData(), 0600) == 0);
    const Thumbnail t = MakeThumbnail(write(name, SvgNaming(m_dir->filePath(target))), 128, {});
    QVERIFY(t.image.isNull());
    QCOMPARE(int(t.source), int(ThumbnailSource::None));
    QVERIFY(!t.error.isEmpty());
}

// Drawn at the thumbnail's size in the aspect of the root, a small icon enlarged; the
// references within the document are followed, a link and a style sheet instruction left out.
void TestThumbnails::svgThumbnails_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");
    // Given a viewBox, so the drawing can be scaled to any size without changing what it shows.
    const QByteArray red = Svg("<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/>",
                               "width=\"16\" height=\"16\" viewBox=\"0 0 16 16\"");
    // A vector drawing has no pixels of its own to keep, so the 16 px icon fills the whole 128.
    QTest::newRow("icon of 16 px") << "icon.svg" << red << QSize(128, 128) << QColor(Qt::red);
    QTest::newRow("compressed") << "icon.svgz" << Gzipped(red) << QSize(128, 128)
                                << QColor(Qt::red);
    QTest::newRow("named as a png") << "icon.png" << red << QSize(128, 128) << QColor(Qt::red);
    // With no width or height on the root the shape comes from the viewBox: 200 to 100 gives 128 x
    // 64.
    QTest::newRow("wide, viewBox only")
        << "wide.svg"
        << Svg("<rect width=\"200\" height=\"100\" fill=\"#0000ff\"/>", "viewBox=\"0 0 200 100\"")
        << QSize(128, 64) << QColor(Qt::blue);
    // The exact half of 128 would be 64. The row pins 63, the width this root in physical units is
    // drawn at.
    QTest::newRow("tall, in millimetres")
        << "tall.svg"
        << Svg("<rect width=\"10\" height=\"20\" fill=\"#00ff00\"/>",
               "width=\"10mm\" height=\"20mm\" viewBox=\"0 0 10 20\"")
        << QSize(63, 128) << QColor(Qt::green);
    // Both stops have the same red, so the middle has a known colour wherever it falls on the
    // gradient. If the fill or the use were not resolved, that red would be missing.
    QTest::newRow("gradient named by fragment, use, link")
        << "inside.svg"
        << "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/css\" href=\"missing.css\"?>\n" +
               Svg("<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
                   "<stop offset=\"1\" stop-color=\"#ff0000\"/></linearGradient>"
                   "<rect id=\"r\" width=\"16\" height=\"16\" fill=\"url(#g)\"/></defs>"
                   "<a xlink:href=\"https://example.org/\"><use xlink:href=\"#r\"/></a>")
        << QSize(128, 128) << QColor(Qt::red);
    QTest::newRow("embedded png")
        << "embedded.svg"
        << Svg("<image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
               Encoded(Filled({16, 16}, Qt::red), "png").toBase64() + "\"/>")
        << QSize(128, 128) << QColor(Qt::red);
}

void TestThumbnails::svgThumbnails()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);
    const Thumbnail t = MakeThumbnail(write(name, bytes), 128, {});
    // Checked first, so that a refused document is reported with its message and not just as a
    // wrong size.
    QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
    QCOMPARE(t.image.size(), size);
    QVERIFY(MiddleIs(t.image, colour));
}

// Every way a document can name another file: that file is never opened (it would be seen),
// whether the document is drawn without it or refused.
void TestThumbnails::svgReachingOutOpensNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("embedded"); // the document is embedded in another as a data: URI
    QTest::addColumn<bool>("drawn");
    // In the rows "%1" stands for the path of the watched file, which is known only once the test
    // has its directory.
    const QByteArray rect = "<rect width=\"16\" height=\"16\" fill=\"#ff0000\"/>";
    const QByteArray image = "<image width=\"16\" height=\"16\" xlink:href=\"%1\"/>";
    QTest::newRow("image") << Svg(image) << false << false;
    // The test makes its directory the current one, so the bare name leads to the file whether it
    // is resolved against the document or the working directory.
    QTest::newRow("image, name relative to the folders")
        << Svg("<image width=\"16\" height=\"16\" xlink:href=\"sentinel\"/>") << false << false;
    // A file called "#sentinel" exists and is watched as well, so treating the reference as a file
    // name would be noticed.
    QTest::newRow("image, a name that looks like a fragment")
        << Svg("<image width=\"16\" height=\"16\" xlink:href=\"#sentinel\"/>") << false << false;
    QTest::newRow("image, svg 2 href")
        << Svg("<image width=\"16\" height=\"16\" href=\"%1\"/>") << false << false;
    // The prefix is bound to the same namespace, so the attribute means the same as xlink:href. A
    // check for the literal prefix would miss it.
    QTest::newRow("image, xlink under another prefix")
        << Svg("<image width=\"16\" height=\"16\" l:href=\"%1\"/>",
               "xmlns:l=\"http://www.w3.org/1999/xlink\" width=\"16\" height=\"16\"")
        << false << false;
    QTest::newRow("image, file url") << Svg("<image width=\"16\" height=\"16\" "
                                            "xlink:href=\"file://%1\"/>")
                                     << false << false;
    // This row and the next expect a drawing: the outside reference is left out and the red
    // rectangle still appears.
    QTest::newRow("style sheet instruction")
        << "<?xml-stylesheet type=\"text/css\" href=\"%1\"?>\n" + Svg(rect) << false << true;
    QTest::newRow("external entity")
        << "<!DOCTYPE svg [<!ENTITY e SYSTEM \"%1\">]>\n" + Svg("<text>&e;</text>" + rect) << false
        << true;
    // The path stands in the DTD and the attribute only mentions the entity, so it becomes visible
    // when the parser expands it.
    QTest::newRow("entity holding the name")
        << "<!DOCTYPE svg [<!ENTITY e \"%1\">]>\n" +
               Svg("<image width=\"16\" height=\"16\" xlink:href=\"&e;\"/>")
        << false << false;
    // The element itself has no reference at all. The parser adds it from the default declared in
    // the DTD.
    QTest::newRow("attribute default holding the name")
        << "<!DOCTYPE svg [<!ATTLIST image xlink:href CDATA \"%1\">]>\n" +
               Svg("<image width=\"16\" height=\"16\"/>")
        << false << false;
    QTest::newRow("use of another file")
        << Svg("<use xlink:href=\"%1#r\"/>" + rect) << false << false;
    QTest::newRow("font") << Svg("<font-face font-family=\"f\"><font-face-src><font-face-uri "
                                 "xlink:href=\"%1#f\"/></font-face-src></font-face>" +
                                 rect)
                          << false << false;
    QTest::newRow("css import") << Svg("<style>@import url(\"%1\");</style>" + rect) << false
                                << false;
    QTest::newRow("css url") << Svg("<style><![CDATA[rect { fill: url(%1#g) }]]></style>" + rect)
                             << false << false;
    QTest::newRow("style attribute url")
        << Svg("<rect width=\"16\" height=\"16\" style=\"fill:url('%1#g')\"/>") << false << false;
    QTest::newRow("fill url") << Svg("<rect width=\"16\" height=\"16\" fill=\"url(%1#g)\"/>")
                              << false << false;
    QTest::newRow("data uri holding an svg that names the file") << Svg(image) << true << false;
}

void TestThumbnails::svgReachingOutOpensNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, embedded);
    QFETCH(bool, drawn);
    const QByteArray blue = Encoded(Filled({16, 16}, Qt::blue), "png");
    const QString sentinel = write("sentinel", blue);
    bytes.replace("%1", QFile::encodeName(sentinel));
    // The wrapper calls the data a PNG although it is an SVG. A renderer that goes by content
    // would still read the inner document and meet the reference in it.
    if (embedded)
        bytes = Svg("<image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
                    bytes.toBase64() + "\"/>");
    const QString path = write("picture.svg", bytes);
    const QString current = QDir::currentPath();
    // The working directory belongs to the whole process, so it is put back even when a check
    // returns early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(current); });
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Both counters start after their files were written, so the opens made by write() are not
    // counted.
    FileAccessCounter counter(sentinel);
    FileAccessCounter hashCounter(write("#sentinel", blue));
    if (!counter.isValid() || !hashCounter.isValid())
        QSKIP("inotify cannot watch the test's files here");

    const Thumbnail t = MakeThumbnail(path, 128, {});
    counter.collect();
    hashCounter.collect();
    // Comes before the checks on the drawing, as it must hold whether the document was drawn or
    // refused.
    QCOMPARE(counter.opens + hashCounter.opens, 0);
    // An image and an error exclude each other: a drawn document has no message, a refused one has
    // no image.
    QCOMPARE(!t.image.isNull(), drawn);
    QCOMPARE(t.error.isEmpty(), drawn);
    if (drawn)
        QVERIFY(MiddleIs(t.image, Qt::red));
}

// Documents made to exhaust memory, time or the stack are refused before they are drawn.
void TestThumbnails::hostileSvgsAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("fileSize"); // the file is extended with a hole to this size
    // Each of nine levels repeats the one below ten times, so a9 stands for 10^9 copies of "lol",
    // about 3 GB of text from a file of well under 1 KB.
    QByteArray laughs = "<!DOCTYPE svg [<!ENTITY a0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        laughs += QByteArray("<!ENTITY a") + QByteArray::number(i) + " \"";
        for (int j = 0; j < 10; ++j)
            laughs += "&a" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    QTest::newRow("billion laughs")
        << "laughs.svg" << laughs + "]>" + Svg("<text>&a9;</text>") << qint64(0);
    // Here the entity is not nested: 4000 bytes taken 200,000 times make 800 MB, so a limit on
    // depth alone would not stop it.
    QTest::newRow("entity repeated up to the bound")
        << "repeated.svg"
        << "<!DOCTYPE svg [<!ENTITY a \"" + QByteArray(4000, 'x') + "\">]>" +
               Svg("<text>" + QByteArray("&a;").repeated(200000) + "</text>")
        << qint64(0);
    // Aimed at code that descends one call per element, whose stack a million open groups would
    // use up.
    QTest::newRow("nested a million times")
        << "nested.svg"
        << Svg(QByteArray("<g>").repeated(1000000) + QByteArray("</g>").repeated(1000000))
        << qint64(0);
    // Each group uses the one before it twice, so u30 stands for 2^30, about a billion rectangles,
    // though no reference is circular.
    QByteArray uses = "<defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
    for (int i = 1; i <= 30; ++i) {
        uses += "<g id=\"u" + QByteArray::number(i) + "\">";
        for (int j = 0; j < 2; ++j)
            uses += "<use xlink:href=\"#u" + QByteArray::number(i - 1) + "\"/>";
        uses += "</g>";
    }
    QTest::newRow("uses doubling 30 times")
        << "uses.svg" << Svg(uses + "</defs><use xlink:href=\"#u30\"/>") << qint64(0);
    // The remainders keep the points within the 16 x 16 picture, so the segments are really
    // stroked. 8000 of them drawn 1000 times come to eight million.
    QByteArray path = "<path id=\"p\" stroke=\"#000000\" d=\"M0 0";
    for (int i = 0; i < 8000; ++i)
        path += " L" + QByteArray::number(i % 16) + " " + QByteArray::number(i % 13);
    QTest::newRow("a long path drawn a thousand times")
        << "paths.svg"
        << Svg("<defs>" + path + "\"/></defs>" +
               QByteArray("<use xlink:href=\"#p\"/>").repeated(1000))
        << qint64(0);
    // A circle of length one. The next row makes one of two gradients, which a check for direct
    // self-reference would not find.
    QTest::newRow("use of its own group")
        << "loop.svg" << Svg("<g id=\"a\"><use xlink:href=\"#a\"/></g>") << qint64(0);
    QTest::newRow("gradients naming each other")
        << "gradients.svg"
        << Svg("<linearGradient id=\"a\" xlink:href=\"#b\"/>"
               "<linearGradient id=\"b\" xlink:href=\"#a\"/>"
               "<rect width=\"16\" height=\"16\" fill=\"url(#a)\"/>")
        << qint64(0);
    QTest::newRow("width of 1e9") << "wide.svg" << Svg("", "width=\"1e9\" height=\"1\"")
                                  << qint64(0);
    // The hole makes the file 1 GiB long without writing that much, so the refusal has to come
    // from the size and not from reading it all.
    QTest::newRow("a gigabyte") << "huge.svg" << Svg("<g>") << (qint64(1) << 30);
    // 48 MiB of spaces shrink to a small file, so the compressed size says nothing and the limit
    // must apply while inflating.
    QTest::newRow("compressed, inflating past the bound")
        << "bomb.svgz" << Gzipped(Svg(QByteArray(48 << 20, ' '))) << qint64(0);
    // Width and height are overwritten in the PNG header, at offsets 16 and 20. At four bytes a
    // pixel 30000 x 30000 would need 3.6 GB, claimed by a file of a few dozen bytes.
    QByteArray bigPng = Encoded(Filled({8, 8}, Qt::red), "png");
    qToBigEndian(quint32(30000), bigPng.data() + 16);
    qToBigEndian(quint32(30000), bigPng.data() + 20);
    QTest::newRow("embedded picture too large")
        << "embedded.svg"
        << Svg("<image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
               bigPng.toBase64() + "\"/>")
        << qint64(0);
}

void TestThumbnails::hostileSvgsAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, fileSize);
    const QString path = write(name, bytes);
    if (fileSize > 0)
        QVERIFY(QFile::resize(path, fileSize));
    // Taken after the document has been built and written, so that the memory used for preparing
    // it is not blamed on the thumbnail.
    const long peakKiB = PeakResidentKiB();
    const Thumbnail t = MakeThumbnail(path, 128, {});
    QVERIFY(t.image.isNull());
    QCOMPARE(int(t.source), int(ThumbnailSource::None));
    QVERIFY(!t.error.isEmpty());
    // Both sides are in KiB, so the limit is 256 MiB. It catches a document that is refused only
    // after it has been expanded.
    QCOMPARE_LT(PeakResidentKiB() - peakKiB, 256l << 10);
}

// A few bytes can claim a picture of a gigabyte: it is refused before any decoder allocates.
void TestThumbnails::oversizedImagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    // Shows that these files are valid and can be decoded: 200 * 128 / 300 is 85.3, so the height
    // is 85. The refusal in the next row is then down to the size.
    QTest::newRow("lossless webp, 300 x 200") << SolidWebp(300, 200) << QSize(128, 85);
    // Uncompressed, 16383 x 16383 at four bytes a pixel is close to 1 GiB. The expected 0 x 0 is
    // the size of a null image.
    QTest::newRow("lossless webp, 16383 square") << SolidWebp(16383, 16383) << QSize(0, 0);
}

void TestThumbnails::oversizedImagesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QString path = write("solid.webp", bytes);
    const long peakKiB = PeakResidentKiB();
    const Thumbnail t = MakeThumbnail(path, 128, {});
    QCOMPARE(t.image.size(), size);
    // An empty expected size stands for a refusal, so one check serves both rows.
    QCOMPARE(t.source == ThumbnailSource::None, size.isEmpty());
    // 128 MiB, far below what the large picture would take if it were allocated.
    QCOMPARE_LT(PeakResidentKiB() - peakKiB, 128l << 10);
}

// Names in a legacy encoding are opened by their bytes and kept apart in the shared cache.
void TestThumbnails::nameThatIsNotUtf8()
{
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    QStringList paths;
    QList<QByteArray> natives;
    // QTemporaryDir cannot remove names it cannot decode: they go by their bytes.
    const auto removeNatives = qScopeGuard([&] {
        // Runs however the test ends, for the files that were entered in the list by then.
        for (const QByteArray &native : natives)
            ::unlink(native.constData());
    });
    // Neither byte is valid UTF-8 on its own. A conversion that swaps such bytes for one
    // replacement character would turn both names into the same string.
    for (const char *name : {"a\x80.png", "a\x81.png"}) {
        const QByteArray native = QFile::encodeName(m_dir->path()) + '/' + name;
        natives << native;
        const QString path = DecodeFileName(native);
        // The first file is blue and the second red, so that a mix-up between their cache entries
        // can be seen at the end.
        const QByteArray bytes =
            Encoded(Filled({200, 100}, paths.isEmpty() ? Qt::blue : Qt::red), "png");
        // Created through system calls with the raw bytes, so the file's name does not depend on
        // how Qt would encode it.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        const Thumbnail t = MakeThumbnail(path, 128, {&cache, true});
        // Fails when the decoded path does not lead back to the bytes it came from.
        QVERIFY2(!t.error.contains("No such file"), qPrintable(t.error));
        QCOMPARE(int(t.source), int(ThumbnailSource::ScaledDecode));
        paths << path;
    }
    QVERIFY(cache.thumbnailPath(paths[0], 128) != cache.thumbnailPath(paths[1], 128));
    // Other programs find the entry by the name's own bytes, percent-encoded in its URI.
    const QByteArray uri = QUrl::fromLocalFile(m_dir->path()).toEncoded() + "/a%80.png";
    QCOMPARE(QFileInfo(cache.thumbnailPath(paths[0], 128)).fileName(),
             QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png");
    for (const QString &path : paths) {
        const Thumbnail t = MakeThumbnail(path, 128, {&cache, true});
        QCOMPARE(int(t.source), int(ThumbnailSource::SharedCache));
        // Both entries are read back, and each must hold the colour of its own file.
        QCOMPARE(IsRed(t.image), path == paths[1]);
    }
}

// The cache's folders are the user's alone; a folder that is a link is not written through, and
// an entry that is no file is passed over without waiting.
void TestThumbnails::sharedCacheFoldersArePrivate()
{
    // With this mask a folder made in the ordinary way would be open to group and others as 0755,
    // so the 0700 expected below has to come from the cache itself.
    const mode_t umask = ::umask(022);
    const QString root = m_dir->filePath("thumbnails");
    const SharedThumbnailCache cache(root);
    const QString path = write("photo.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    QVERIFY(!MakeThumbnail(path, 128, {&cache, true}).image.isNull());
    QCOMPARE(ModeOf(root), mode_t(0700));
    QCOMPARE(ModeOf(root + "/normal"), mode_t(0700));

    const QString elsewhere = m_dir->filePath("elsewhere");
    QVERIFY(QDir().mkdir(elsewhere));
    // A mode that differs from 0700, so that changing the permissions through the link would be
    // noticed.
    QVERIFY(::chmod(QFile::encodeName(elsewhere).constData(), 0755) == 0);
    // "large" is the folder for size 256. The thumbnail must still be made, while the folder
    // behind the link stays empty and keeps its mode.
    QVERIFY(QFile::link(elsewhere, root + "/large"));
    QCOMPARE(int(MakeThumbnail(path, 256, {&cache, true}).source),
             int(ThumbnailSource::ScaledDecode));
    QVERIFY(QDir(elsewhere).isEmpty());
    QCOMPARE(ModeOf(elsewhere), mode_t(0755));

    const QString entry = cache.thumbnailPath(path, 512);
    QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
    // The FIFO stands exactly where the entry for size 512 would be. Looking it up must neither
    // wait for a writer nor take it for a thumbnail.
    QVERIFY(::mkfifo(QFile::encodeName(entry).constData(), 0600) == 0);
    QCOMPARE(int(MakeThumbnail(path, 512, {&cache, true}).source),
             int(ThumbnailSource::ScaledDecode));
    ::umask(umask);
}

void TestThumbnails::oneOpenPerThumbnail_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cachedBefore");
    QTest::addColumn<int>("source");
    const QByteArray png = Encoded(Filled({600, 300}, Qt::blue), "png");
    // The orientation of 6 makes this row need both the EXIF data and the preview, still within a
    // single open.
    QTest::newRow("embedded preview, stored")
        << "a.jpg" << JpegWithExif({1600, 1200}, 6, {160, 120}) << false
        << int(ThumbnailSource::EmbeddedPreview);
    QTest::newRow("scaled decode, stored")
        << "b.png" << png << false << int(ThumbnailSource::ScaledDecode);
    QTest::newRow("general decoder, stored")
        << "c.sgi" << SgiImage(300, 150) << false << int(ThumbnailSource::Magick);
    QTest::newRow("broken") << "d.jpg" << QByteArray(4096, '\x5A') << false
                            << int(ThumbnailSource::None);
    // The entry is made in advance, so the photo's own content should not be read at all.
    QTest::newRow("shared cache, file not read")
        << "e.png" << png << true << int(ThumbnailSource::SharedCache);
}

void TestThumbnails::oneOpenPerThumbnail()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cachedBefore);
    QFETCH(int, source);
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    const ThumbnailOptions options{&cache, true};
    const QString path = write(name, bytes);
    // Filled before the counter exists, so the opens of this first run do not count.
    if (cachedBefore)
        QVERIFY(!MakeThumbnail(path, 128, options).image.isNull());
    FileAccessCounter counter(path);
    if (!counter.isValid())
        QSKIP("inotify cannot watch the test's files here");

    const Thumbnail t = MakeThumbnail(path, 128, options);
    counter.collect();
    QCOMPARE(int(t.source), source);
    // A cached thumbnail may do without opening the file, hence at most one and not exactly one.
    QVERIFY2(counter.opens <= 1, qPrintable(QString::number(counter.opens)));
    // Works in both directions: a hit in the cache must not read the file, and each other outcome,
    // the broken file included, must have read it.
    QCOMPARE(counter.reads > 0, t.source != ThumbnailSource::SharedCache);
    // A failed file leaves no entry behind.
    QCOMPARE(QFile::exists(cache.thumbnailPath(path, 128)), !t.image.isNull());
}

void TestThumbnails::hostileFixturesNeverCrash()
{
    const QString fixtures = qEnvironmentVariable("QUARROW_FIXTURES");
    const QDir bad(fixtures + "/images/bad");
    if (fixtures.isEmpty() || !bad.exists())
        QSKIP("the fixtures' bad/ folder is not there");
    const QFileInfoList files = bad.entryInfoList(QDir::Files);
    // An empty folder would let the loop below pass without testing anything.
    QVERIFY(!files.isEmpty());
    for (const QFileInfo &file : files) {
        const Thumbnail t = MakeThumbnail(file.filePath(), 128, {});
        // A null image is 0 x 0 and passes too. What matters is that each call returns and nothing
        // exceeds the size asked for.
        QVERIFY(t.image.width() <= 128 && t.image.height() <= 128);
    }
}

// The RAW fixtures have their image data and previews stripped: the preview path must pass
// them on to the other sources without harm.
void TestThumbnails::rawFixturesNeverCrash()
{
    const QString fixtures = qEnvironmentVariable("QUARROW_FIXTURES");
    const QDir raw(fixtures + "/images/raw");
    if (fixtures.isEmpty() || !raw.exists())
        QSKIP("the fixtures' raw/ folder is not there");
    for (const QFileInfo &file : raw.entryInfoList(QDir::Files)) {
        const Thumbnail t = MakeThumbnail(file.filePath(), 128, {});
        QVERIFY(t.image.width() <= 128 && t.image.height() <= 128);
        // Another source or none at all is accepted, but such a file must not end up in the
        // general decoder.
        QVERIFY(t.source != ThumbnailSource::Magick);
    }
}

void TestThumbnails::loaderOpensEachFileOnce()
{
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    const QString path = write("once.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    FileAccessCounter counter(path);
    if (!counter.isValid())
        QSKIP("inotify cannot watch the test's files here");
    {
        // The inner scope ends the loader's life before the events are counted. The cache is
        // declared outside it, as the loader's options point to it.
        ThumbnailLoader loader;
        loader.setOptions({&cache, true});
        QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
        QPixmap pixmap;
        // 120 is served from the size 128, which is why the cache entry checked at the end is the
        // one for 128.
        QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Pending);
        // The macro runs the event loop while it waits, which lets the worker's result reach the
        // loader.
        QTRY_COMPARE(ready.size(), 1);
        QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Ready);
    } // the loader waits for its pool, and so for the shared cache to be written
    counter.collect();
    // The second request was answered from memory, so it adds no open.
    QCOMPARE(counter.opens, 1);
    QVERIFY(QFile::exists(cache.thumbnailPath(path, 128)));
}

void TestThumbnails::loaderKeepsItsBudget()
{
    ThumbnailLoader loader;
    loader.setOptions({nullptr, true});
    // In numbers: the budget is 102,400 bytes, one thumbnail takes 128 * 128 * 4 = 65,536 and two
    // take 131,072.
    loader.setBudgetBytes(100 << 10); // one 128 x 128 thumbnail (64 KiB) fits, two do not
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths << write(QStringLiteral("p%1.png").arg(i),
                       Encoded(Filled({256, 256}, Qt::blue), "png"));
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy done(&loader, &ThumbnailLoader::finishedWork);
    QPixmap pixmap;
    for (const QString &path : paths)
        QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Pending);
    // Asking again while queued queues nothing more.
    QCOMPARE(loader.thumbnail(paths[0], 120, &pixmap), ThumbnailLoader::State::Pending);
    QTRY_COMPARE(ready.size(), 3);
    // The end of work is signalled once for the batch, not once per file.
    QTRY_COMPARE(done.size(), 1);
    // A failure is remembered beside the one thumbnail the budget keeps (the oldest entry is
    // evicted first, so it is asked for last).
    const QString broken = write("broken.png", QByteArray(100, 'x'));
    QCOMPARE(loader.thumbnail(broken, 120, &pixmap), ThumbnailLoader::State::Pending);
    // The signal is sent for a failure as well, so a waiting cell learns that there is nothing
    // more to come.
    QTRY_COMPARE(ready.size(), 4);
    // Which one stays depends on the order the pool finished them in.
    int kept = 0;
    QPixmap keptPixmap;
    for (int i = 0; i < 3; ++i) {
        if (loader.thumbnail(paths[i], 120, &pixmap) == ThumbnailLoader::State::Ready) {
            ++kept;
            // Copied at once, because the next request may write to the same pixmap.
            keptPixmap = pixmap;
        }
    }
    QCOMPARE(kept, 1);
    QCOMPARE(keptPixmap.size(), QSize(128, 128));
    QCOMPARE(loader.thumbnail(broken, 120, &pixmap), ThumbnailLoader::State::Failed);
}

void TestThumbnails::loaderDropsQueuedWork()
{
    ThumbnailLoader loader;
    loader.setOptions({nullptr, true});
    // Encoded once and written 200 times: each file counts as a picture of its own by its path.
    const QByteArray bytes = Encoded(Filled({1200, 900}, Qt::blue), "jpeg");
    QPixmap pixmap;
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy done(&loader, &ThumbnailLoader::finishedWork);
    const int count = 200;
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << write(QStringLiteral("q%1.jpg").arg(i), bytes);
    // Queued at once, so the pool cannot have made them all before the drop.
    for (const QString &file : files)
        loader.thumbnail(file, 120, &pixmap);
    loader.cancelQueued();
    // Dropping the queue still leads to the signal that the work has ended, so whoever waits for
    // it is not left waiting.
    QTRY_COMPARE(done.size(), 1);
    QVERIFY2(ready.size() < count, "queued work was made after it was dropped");
    // A dropped request is made when it is asked for again (which ones were made before the
    // drop depends on the machine's speed).
    QSet<QString> made;
    // The first argument of the signal is the path, which tells the finished files from the
    // dropped ones.
    for (const QList<QVariant> &signal : ready)
        made.insert(signal.at(0).toString());
    QString dropped;
    // Searched from the end, as the requests made last are the likeliest to have been still
    // queued.
    for (int i = count - 1; i >= 0 && dropped.isEmpty(); --i) {
        if (const QString path = m_dir->filePath(QStringLiteral("q%1.jpg").arg(i));
            !made.contains(path))
            dropped = path;
    }
    // Emptied so that the one signal expected next can only belong to the repeated request.
    ready.clear();
    QCOMPARE(loader.thumbnail(dropped, 120, &pixmap), ThumbnailLoader::State::Pending);
    QTRY_COMPARE(ready.size(), 1);
}

void TestThumbnails::anotherSizeStandsInWhileMade()
{
    ThumbnailLoader loader;
    loader.setOptions({nullptr, true});
    // Larger than both sizes used below, so 114 yields a full 128 x 128 and 200 a full 256 x 256.
    const QString path = write("zoomed.png", Encoded(Filled({600, 600}, Qt::blue), "png"));
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QPixmap pixmap;
    QCOMPARE(loader.thumbnail(path, 114, &pixmap), ThumbnailLoader::State::Pending);
    // With no other size at hand there is nothing to show in the meantime, so the pixmap stays
    // null.
    QVERIFY(pixmap.isNull());
    QTRY_COMPARE(ready.size(), 1);
    // Zoomed in: the larger size is made, and the smaller one is shown meanwhile.
    QCOMPARE(loader.thumbnail(path, 200, &pixmap), ThumbnailLoader::State::Pending);
    // The state is still Pending although a picture was handed out: the caller draws it and goes
    // on waiting for the right one.
    QCOMPARE(pixmap.size(), QSize(128, 128));
    QTRY_COMPARE(ready.size(), 2);
    QCOMPARE(loader.thumbnail(path, 200, &pixmap), ThumbnailLoader::State::Ready);
    QCOMPARE(pixmap.size(), QSize(256, 256));
}

// Closing the window must not wait for a worker stuck in a decoder; the worker, once free,
// must not reach the loader that is gone (the sanitizer build would see it).
void TestThumbnails::closingLeavesAStuckWorkerBehind()
{
    // Starts without permits, so the worker blocks in acquire() until the test releases one.
    // Declared before the loader, as the worker still uses it after the loader has gone.
    QSemaphore gate;
    // Atomic because a pool thread sets it while the test's thread reads it.
    std::atomic<bool> entered = false;
    auto heldByTheWorker = std::make_shared<int>();
    // Expires when the last copy of the maker function below is destroyed, which shows from
    // outside that the worker has let go of it.
    const std::weak_ptr<int> worker = heldByTheWorker;
    const QString path = write("stuck.png", Encoded(Filled({200, 200}, Qt::blue), "png"));
    {
        ThumbnailLoader loader(nullptr,
                               [&gate, &entered, held = std::move(heldByTheWorker)](
                                   const QString &path, int side, const ThumbnailOptions &options) {
                                   entered = true;
                                   gate.acquire();
                                   return MakeThumbnail(path, side, options);
                               });
        loader.setOptions({nullptr, true});
        QPixmap pixmap;
        loader.thumbnail(path, 120, &pixmap);
        // Makes sure the worker is really inside the maker before the loader closes. Otherwise the
        // work might simply never start, and nothing would be tested.
        QTRY_VERIFY(entered);
    } // returns although the worker still waits
    gate.release();
    // Also keeps the test from returning while the worker may still use the semaphore and the flag
    // on its stack.
    QTRY_VERIFY(worker.expired());
}

// A file that gave no thumbnail, or gave one the budget cannot hold, is not made again each
// time its cell is painted; a new list asks again.
void TestThumbnails::loaderNeverAsksAgainAfterAFailure()
{
    // Counts the calls of the maker, which run on pool threads. This is what shows whether a file
    // was tried again, since the returned state alone would not.
    std::atomic<int> made = 0;
    ThumbnailLoader loader(nullptr,
                           [&made](const QString &path, int side, const ThumbnailOptions &options) {
                               ++made;
                               return MakeThumbnail(path, side, options);
                           });
    loader.setOptions({nullptr, true});
    // In bytes, 2048 against 128 * 64 * 4 = 32,768: the photo is made correctly but can never be
    // kept.
    loader.setBudgetBytes(2 << 10); // two failures would fit, a 128 x 64 thumbnail (32 KiB) not
    QStringList paths;
    for (int i = 0; i < 3; ++i)
        paths << write(QStringLiteral("broken%1.png").arg(i), QByteArray(100, 'x'));
    paths << write("photo.png", Encoded(Filled({600, 300}, Qt::blue), "png"));
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QSignalSpy done(&loader, &ThumbnailLoader::finishedWork);
    QPixmap pixmap;
    for (const QString &path : paths)
        loader.thumbnail(path, 120, &pixmap);
    QTRY_COMPARE(done.size(), 1);
    // Asked twice, as repeated painting would do. The photo counts as failed too, since its
    // thumbnail did not fit.
    for (int round = 0; round < 2; ++round) {
        for (const QString &path : paths)
            QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Failed);
    }
    // Four files and four calls: the eight requests in the loop above started nothing.
    QCOMPARE(made.load(), paths.size());
    QCOMPARE(ready.size(), paths.size());

    // Forgets the remembered failures, so the photo is queued afresh and the count goes from four
    // to five.
    loader.clear();
    QCOMPARE(loader.thumbnail(paths.last(), 120, &pixmap), ThumbnailLoader::State::Pending);
    QTRY_COMPARE(made.load(), paths.size() + 1);
}

void TestThumbnails::changedFileIsMadeAgain_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("secondsLater");
    const QByteArray blue = Encoded(Filled({600, 300}, Qt::blue), "png");
    // Exactly 100 bytes, a length the test uses to recognise the broken file.
    QTest::newRow("broken, then a picture") << QByteArray(100, 'x') << 60;
    QTest::newRow("another picture, a minute later") << blue << 60;
    // Only the size in the shared cache's entry tells the new picture from the old one.
    QTest::newRow("another picture, the same second") << blue << 0;
}

// A new result list clears the loader; a file changed since is made again, not taken from the
// shared cache, and the new picture is shown.
void TestThumbnails::changedFileIsMadeAgain()
{
    QFETCH(QByteArray, before);
    QFETCH(int, secondsLater);
    const SharedThumbnailCache cache(m_dir->filePath("thumbnails"));
    ThumbnailLoader loader;
    loader.setOptions({&cache, true});
    const QString path = write("changing.png", before);
    // Read before the file is rewritten, because the new time is set relative to this one.
    const QDateTime modified = QFileInfo(path).lastModified();
    QSignalSpy ready(&loader, &ThumbnailLoader::thumbnailReady);
    QPixmap pixmap;
    loader.thumbnail(path, 120, &pixmap);
    QTRY_COMPARE(ready.size(), 1);
    const ThumbnailLoader::State first = loader.thumbnail(path, 120, &pixmap);
    // The broken file has exactly 100 bytes and the PNG more, so the length tells which state to
    // expect.
    QCOMPARE(first,
             before.size() > 100 ? ThumbnailLoader::State::Ready : ThumbnailLoader::State::Failed);

    // Differs from the first picture in colour and shape: a stale thumbnail would be blue and 128
    // x 64, the new one is red and square.
    const QByteArray after = Encoded(Filled({300, 300}, Qt::red), "png");
    // Guards the row with an unchanged time, which could not work if both files happened to have
    // the same length.
    QVERIFY(after.size() != before.size());
    QFile file(write("changing.png", after));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set explicitly, because rewriting the file gave it the current time. With 0 seconds the old
    // time is put back.
    QVERIFY(file.setFileTime(modified.addSecs(secondsLater), QFileDevice::FileModificationTime));
    file.close();
    // Let the first thumbnail's shared cache entry be written before the new list.
    QTRY_VERIFY(first == ThumbnailLoader::State::Failed ||
                QFile::exists(cache.thumbnailPath(path, 128)));
    // The loader's own memory is emptied here, so what follows depends on whether the shared cache
    // entry is seen to be out of date.
    loader.clear();
    QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Pending);
    QTRY_COMPARE(ready.size(), 2);
    // Asked again after the signal, as the earlier request could not yet deliver the new picture.
    QCOMPARE(loader.thumbnail(path, 120, &pixmap), ThumbnailLoader::State::Ready);
    QCOMPARE(pixmap.size(), QSize(128, 128));
    QVERIFY(IsRed(pixmap.toImage()));
}

// Creates the application object that pixmaps and the waiting macros need, then runs the slots.
// The .moc file is included because the class with Q_OBJECT is declared in a source file and not
// in a header.
QTEST_MAIN(TestThumbnails)
#include "tst_thumbnails.moc"
