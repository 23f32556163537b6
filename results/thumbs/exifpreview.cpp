/*
 * Finds an embedded JPEG preview by walking file structures with small reads instead of decoding
 * the picture. The first four bytes choose the route: a JPEG is searched for its Exif block, whose
 * bounds frame the TIFF reader, while a TIFF is framed by the whole file. Both then go from the
 * header through the first IFD to the second, which gives the preview's offset and length.
 */
#include "exifpreview.h"

#include <optional>
#include <QIODevice>
#include <QtEndian>

namespace quarrow {

namespace {

constexpr qint64 MaxPreviewBytes = 4 << 20;
constexpr int MaxIfdEntries = 1000;
constexpr int MaxJpegSegments = 32;

/** Bounded reads of a TIFF structure that starts at a file offset. */
class TiffReader
{
public:
    TiffReader(QIODevice &file, qint64 base, qint64 end) : m_file(file), m_base(base), m_end(end) {}

    // Must run before the other number reads, since it sets the byte order they use, including for
    // the 42 checked here.
    bool readHeader()
    {
        const QByteArray order = bytes(0, 2);
        if (order != "II" && order != "MM")
            return false;
        m_little = order == "II";
        return u16(2) == 42;
    }

    std::optional<quint32> u16(qint64 offset) const { return number<quint16>(offset); }
    std::optional<quint32> u32(qint64 offset) const { return number<quint32>(offset); }

    QByteArray bytes(qint64 offset, qint64 count) const
    {
        // Offsets count from m_base, and a range past m_end is refused before the read, so an
        // offset in an Exif block cannot reach into the rest of the JPEG.
        if (offset < 0 || count < 0 || m_base + offset + count > m_end ||
            !m_file.seek(m_base + offset))
            return {};
        QByteArray data = m_file.read(count);
        return data.size() == count ? data : QByteArray();
    }

    /** The value of @p tag (a SHORT or LONG) in the IFD at @p ifd. */
    std::optional<quint32> tagValue(qint64 ifd, quint16 tag) const
    {
        const std::optional<quint32> count = u16(ifd);
        if (!count || *count == 0 || *count > MaxIfdEntries)
            return std::nullopt;
        for (quint32 i = 0; i < *count; ++i) {
            // An IFD is a two-byte count followed by 12-byte entries: with the IFD at 8, entry 2
            // starts at 8 + 2 + 24 = 34.
            const qint64 entry = ifd + 2 + 12 * qint64(i);
            if (u16(entry) != tag)
                continue;
            // A SHORT sits in the first two bytes of the four-byte value field; read as four bytes
            // in big-endian order, 5 would come out as 327680.
            return u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
        }
        return std::nullopt;
    }

    /** The offset of the IFD after the one at @p ifd. */
    std::optional<quint32> nextIfd(qint64 ifd) const
    {
        const std::optional<quint32> count = u16(ifd);
        // Zero entries are accepted here, unlike in tagValue(): the next offset then directly
        // follows the count.
        if (!count || *count > MaxIfdEntries)
            return std::nullopt;
        return u32(ifd + 2 + 12 * qint64(*count));
    }

private:
    template <typename T> std::optional<quint32> number(qint64 offset) const
    {
        const QByteArray b = bytes(offset, sizeof(T));
        if (b.size() != qsizetype(sizeof(T)))
            return std::nullopt;
        return m_little ? qFromLittleEndian<T>(b.constData()) : qFromBigEndian<T>(b.constData());
    }

    QIODevice &m_file;
    qint64 m_base;
    qint64 m_end;
    bool m_little = true;
};

QByteArray PreviewOfTiff(TiffReader &tiff)
{
    if (!tiff.readHeader())
        return {};
    const std::optional<quint32> ifd0 = tiff.u32(4);
    const std::optional<quint32> ifd1 = ifd0 ? tiff.nextIfd(*ifd0) : std::nullopt;
    if (!ifd1 || *ifd1 == 0)
        return {};
    const std::optional<quint32> offset = tiff.tagValue(*ifd1, 0x201);
    const std::optional<quint32> length = tiff.tagValue(*ifd1, 0x202);
    if (!offset || !length || *length < 4 || *length > MaxPreviewBytes)
        return {};
    QByteArray data = tiff.bytes(*offset, *length);
    return data.startsWith("\xFF\xD8") ? data : QByteArray();
}

/** The file offset and length of the first APP1 "Exif" block's TIFF structure. */
std::optional<std::pair<qint64, qint64>> FindExifBlock(QIODevice &file)
{
    qint64 pos = 2;
    for (int segment = 0; segment < MaxJpegSegments; ++segment) {
        if (!file.seek(pos))
            return std::nullopt;
        const QByteArray marker = file.read(10);
        if (marker.size() < 4 || quint8(marker[0]) != 0xFF)
            return std::nullopt;
        const quint8 type = quint8(marker[1]);
        // Start of scan or end of image: past it, segment lengths no longer lead from marker to
        // marker.
        if (type == 0xDA || type == 0xD9)
            return std::nullopt;
        const qint64 length = qFromBigEndian<quint16>(marker.constData() + 2);
        if (length < 2)
            return std::nullopt;
        // The length counts its own two bytes and the six of the identifier, so 8 comes off:
        // length 100 leaves 92 bytes of TIFF data.
        if (type == 0xE1 && marker.size() == 10 && marker.mid(4, 6) == QByteArray("Exif\0\0", 6))
            return std::make_pair(pos + 10, length - 8);
        pos += 2 + length;
    }
    return std::nullopt;
}

} // namespace

QByteArray ExifPreviewBytes(QIODevice &file)
{
    if (!file.seek(0))
        return {};
    const QByteArray head = file.read(4);
    if (head.startsWith("\xFF\xD8")) {
        const auto block = FindExifBlock(file);
        if (!block)
            return {};
        TiffReader tiff(file, block->first, block->first + block->second);
        return PreviewOfTiff(tiff);
    }
    if (head == QByteArray("II*\0", 4) || head == QByteArray("MM\0*", 4)) {
        TiffReader tiff(file, 0, file.size());
        return PreviewOfTiff(tiff);
    }
    return {};
}

} // namespace quarrow
