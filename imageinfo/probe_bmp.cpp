#include "probes.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint32_t FileHeaderSize = 14;

bool knownHeaderSize(std::uint32_t size)
{
    switch (size) {
    case 12:  // OS/2 1.x, BITMAPCOREHEADER
    case 16:  // OS/2 2.x, short form
    case 40:  // BITMAPINFOHEADER
    case 52:  // with RGB masks
    case 56:  // with RGBA masks
    case 64:  // OS/2 2.x, full form
    case 108: // V4
    case 124: // V5
        return true;
    default:
        return false;
    }
}

/** Bits per sample and samples per pixel of a bit count; {0, 0} for a count we do not know. */
std::pair<int, int> layoutOf(int bitCount)
{
    switch (bitCount) {
    case 1:
    case 2:
    case 4:
    case 8:
        return {bitCount, 1};
    case 16:
        return {5, 3};
    case 24:
        return {8, 3};
    case 32:
        return {8, 4};
    case 64:
        return {16, 4};
    default:
        return {0, 0};
    }
}

constexpr std::uint32_t BitFields = 3, AlphaBitFields = 6;

/** Whether a header of @p size has Windows' compression field and bit masks (OS/2's do not). */
bool hasMasks(std::uint32_t size)
{
    return size >= 40 && size != 64;
}

/**
 * A 16-bit layout from its bit masks, which follow a 40-byte header and are part of the
 * longer ones: the bits of the widest channel, 4 samples with an alpha mask. Without masks
 * (or with none set) the pixels are 5-5-5.
 */
std::pair<int, int> layoutOf16(const Source &src, std::uint64_t pos, const std::uint8_t *h,
                               std::uint32_t size)
{
    const std::uint32_t compression = le32(h + 16);
    if (compression != BitFields && compression != AlphaBitFields)
        return {5, 3};
    std::uint8_t masks[16] = {};
    int count = compression == AlphaBitFields ? 4 : 3;
    if (size >= 52) {
        count = size >= 56 ? 4 : 3;
        std::memcpy(masks, h + 40, std::size_t(count) * 4);
    } else if (size != 40 || !src.read(pos + size, masks, std::size_t(count) * 4)) {
        return {5, 3};
    }
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, std::popcount(le32(masks + 4 * i)));
    if (widest == 0)
        return {5, 3};
    return {widest, le32(masks + 12) != 0 ? 4 : 3};
}

} // namespace

ProbeResult readDibHeader(const Source &src, std::uint64_t pos)
{
    std::uint8_t h[124];
    if (!src.read(pos, h, 4) || !knownHeaderSize(le32(h)))
        return std::nullopt;
    const std::uint32_t size = le32(h);
    if (!src.read(pos, h, size))
        return unreadable();
    std::int64_t width, height;
    int bitCount;
    if (size == 12) {
        width = le16(h + 4);
        height = le16(h + 6);
        bitCount = le16(h + 10);
    } else {
        width = std::int32_t(le32(h + 4));
        height = std::int32_t(le32(h + 8));
        bitCount = le16(h + 14);
    }
    height = std::abs(height); // negative: rows stored top-down
    const auto [bits, samples] =
        bitCount == 16 && hasMasks(size) ? layoutOf16(src, pos, h, size) : layoutOf(bitCount);
    if (width <= 0 || height == 0 || bits == 0)
        return unreadable();
    if (width > MaxDimension || height > MaxDimension)
        return unreadable(Unreadable::TooLarge);
    const int dpi = size >= 28 ? roundDpi(std::int32_t(le32(h + 24)) * 0.0254) : 0;
    return readable(int(width), int(height), bits, samples, dpi);
}

ProbeResult probeBmp(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 2 || head[0] != 'B' || head[1] != 'M')
        return std::nullopt;
    return readDibHeader(src, FileHeaderSize);
}

} // namespace quarrow::imageinfo
