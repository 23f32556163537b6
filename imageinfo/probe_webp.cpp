#include "probes.h"
#include "tiff.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint64_t FirstChunk = 12; // "RIFF", size, "WEBP"
constexpr std::uint64_t ChunkData = 20;  // the first chunk's id and size follow
constexpr std::uint8_t ExifFlag = 0x08;
// An extended file holds a handful of chunks; the walk for EXIF gives up after this many.
constexpr int MaxChunks = 64;

std::uint32_t le24(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

ProbeResult result(std::uint32_t width, std::uint32_t height, bool alpha)
{
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension)
        return unreadableBySize(width, height);
    return readable(int(width), int(height), 8, alpha ? 4 : 3);
}

ProbeResult lossy(const std::uint8_t *d)
{
    // frame tag (key frame bit clear), start code, then 14-bit sizes with 2 scale bits
    if ((d[0] & 1) != 0 || d[3] != 0x9d || d[4] != 0x01 || d[5] != 0x2a)
        return unreadable();
    return result(le16(d + 6) & 0x3fff, le16(d + 8) & 0x3fff, false);
}

ProbeResult lossless(const std::uint8_t *d)
{
    if (d[0] != 0x2f)
        return unreadable();
    const std::uint32_t bits = le32(d + 1);
    return result((bits & 0x3fff) + 1, (bits >> 14 & 0x3fff) + 1, (bits >> 28 & 1) != 0);
}

/** The orientation in the first EXIF chunk from file offset @p pos on; 0 when there is none. */
int exifOrientation(const Source &src, std::uint64_t pos)
{
    for (int i = 0; i < MaxChunks; ++i) {
        std::uint8_t chunk[8];
        if (!src.read(pos, chunk, sizeof chunk))
            return 0;
        if (std::memcmp(chunk, "EXIF", 4) == 0) {
            // Some writers keep the "Exif\0\0" of a JPEG segment before the TIFF header.
            std::uint8_t id[6];
            const bool prefixed =
                src.read(pos + 8, id, sizeof id) && std::memcmp(id, "Exif\0", 6) == 0;
            const auto fields = tiff::readIfd0(src, pos + 8 + (prefixed ? sizeof id : 0));
            return fields ? tiff::orientationOf(*fields) : 0;
        }
        pos += 8 + std::uint64_t(le32(chunk + 4)) + (le32(chunk + 4) & 1);
    }
    return 0;
}

ProbeResult extended(const Source &src, const std::uint8_t *d, std::uint32_t chunkSize)
{
    auto props = result(le24(d + 4) + 1, le24(d + 7) + 1, (d[0] & 0x10) != 0);
    if (props->valid && (d[0] & ExifFlag) != 0)
        props->orientation = exifOrientation(src, ChunkData + chunkSize + (chunkSize & 1));
    return props;
}

} // namespace

ProbeResult probeWebp(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 ||
        std::memcmp(head.data() + 8, "WEBP", 4) != 0)
        return std::nullopt;
    std::uint8_t d[10];
    if (head.size() < ChunkData + sizeof d)
        return unreadable();
    std::memcpy(d, head.data() + ChunkData, sizeof d);
    const auto *id = head.data() + FirstChunk;
    if (std::memcmp(id, "VP8 ", 4) == 0)
        return lossy(d);
    if (std::memcmp(id, "VP8L", 4) == 0)
        return lossless(d);
    if (std::memcmp(id, "VP8X", 4) == 0)
        return extended(src, d, le32(id + 4));
    return unreadable();
}

} // namespace quarrow::imageinfo
