#include "probes.h"

#include <algorithm>
#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint16_t ResolutionInfoId = 0x03ed;
constexpr int MaxResources = 10000;

// Horizontal resolution of a ResolutionInfo resource: 16.16 fixed point, always in pixels
// per inch whatever unit the resource names for display.
int resolutionDpi(const Source &src, std::uint64_t data, std::uint32_t size)
{
    const auto fixed = size >= 4 ? src.u32(data, Endian::Big) : std::nullopt;
    if (!fixed)
        return 0;
    return int((std::uint64_t(*fixed) + 0x8000) >> 16);
}

// Walks the image resources section [@p pos, @p end) for ResolutionInfo. Programs write
// resources under signatures of their own ("AgHg", "PHUT", ...); those are skipped by their
// length like any other, and only "8BIM" gives the resolution.
int findResolution(const Source &src, std::uint64_t pos, std::uint64_t end)
{
    for (int i = 0; i < MaxResources && pos < end && end - pos >= 12; ++i) {
        std::uint8_t b[7];
        if (!src.read(pos, b, sizeof b))
            return 0;
        const std::uint16_t id = be16(b + 4);
        // A Pascal name, padded so that length byte and text fill an even count.
        const std::uint64_t nameLength = (std::uint64_t(b[6]) + 2) & ~std::uint64_t(1);
        const std::uint64_t sizePos = pos + 6 + nameLength;
        const auto size = sizePos + 4 <= end ? src.u32(sizePos, Endian::Big) : std::nullopt;
        if (!size)
            return 0;
        const std::uint64_t data = sizePos + 4;
        if (id == ResolutionInfoId && std::memcmp(b, "8BIM", 4) == 0)
            return resolutionDpi(src, data, *size);
        const std::uint64_t padded = (std::uint64_t(*size) + 1) & ~std::uint64_t(1);
        if (padded > end - data)
            return 0;
        pos = data + padded;
    }
    return 0;
}

constexpr std::uint16_t Multichannel = 7;
constexpr std::uint16_t MaxColourChannels = 56;

// The format allows 56 channels, but programs store alpha channels beyond that; only a
// multichannel image, whose channels are all colour, is held to the limit.
bool validHeader(std::uint16_t version, std::uint16_t channels, std::uint16_t depth,
                 std::uint16_t mode)
{
    const bool depthOk = depth == 1 || depth == 8 || depth == 16 || depth == 32;
    const bool channelsOk =
        channels >= 1 && (mode != Multichannel || channels <= MaxColourChannels);
    return (version == 1 || version == 2) && channelsOk && depthOk && mode <= 9;
}

} // namespace

ProbeResult probePsd(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 4 || std::memcmp(head.data(), "8BPS", 4) != 0)
        return std::nullopt;
    std::uint8_t b[30];
    if (!src.read(0, b, sizeof b))
        return unreadable();
    const std::uint16_t version = be16(b + 4), channels = be16(b + 12);
    const std::uint32_t height = be32(b + 14), width = be32(b + 18);
    const std::uint16_t depth = be16(b + 22), mode = be16(b + 24);
    if (!validHeader(version, channels, depth, mode) || width == 0 || height == 0 ||
        width > MaxDimension || height > MaxDimension)
        return unreadableBySize(width, height);
    ImageProperties p = readable(int(width), int(height), depth, channels);
    // Colour mode data (the palette of an indexed image), then the image resources.
    const std::uint64_t resources = 30 + std::uint64_t(be32(b + 26));
    if (const auto length = src.u32(resources, Endian::Big)) {
        const std::uint64_t begin = resources + 4;
        const std::uint64_t end = std::min<std::uint64_t>(begin + *length, src.size());
        p.dpiX = findResolution(src, begin, end);
    }
    return p;
}

} // namespace quarrow::imageinfo
