/*
 * Recognises a DDS texture by its magic and reports its size, bits per sample and samples per
 * pixel from the headers, without reading pixels. probeDds checks the fixed header, then picks a
 * route by the pixel format flags: fourCCLayout for a four-character code, which passes "DX10" on
 * to dxgiLayout, or maskLayout for channel masks. A file without the magic gives nullopt, so it is
 * not claimed as DDS; a bad header after the magic gives an unreadable result.
 */
#include "probes.h"

#include <bit>
#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint32_t AlphaPixels = 0x1, AlphaOnly = 0x2, FourCC = 0x4, Rgb = 0x40, Yuv = 0x200,
                        Luminance = 0x20000;

struct Layout
{
    int bits, samples;
};

// The first character goes into the lowest byte, matching what le32 reads from the file: "DXT1"
// becomes 0x31545844.
constexpr std::uint32_t code(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) | std::uint32_t(std::uint8_t(s[1])) << 8 |
           std::uint32_t(std::uint8_t(s[2])) << 16 | std::uint32_t(std::uint8_t(s[3])) << 24;
}

// The DXGI formats of the extended header, by ranges of equal layout.
Layout dxgiLayout(std::uint32_t f)
{
    struct Range
    {
        std::uint32_t first, last;
        Layout layout;
    };
    static constexpr Range ranges[] = {
        {1, 4, {32, 4}},   {5, 8, {32, 3}},   {9, 14, {16, 4}},  {15, 18, {32, 2}},
        {23, 25, {10, 4}}, {26, 26, {10, 3}}, {27, 32, {8, 4}},  {33, 38, {16, 2}},
        {39, 43, {32, 1}}, {48, 52, {8, 2}},  {53, 59, {16, 1}}, {60, 65, {8, 1}},
        {70, 72, {8, 3}},  {73, 78, {8, 4}},  {79, 81, {8, 1}},  {82, 84, {8, 2}},
        {85, 85, {5, 3}},  {86, 86, {5, 4}},  {87, 87, {8, 4}},  {88, 88, {8, 3}},
        {90, 91, {8, 4}},  {92, 93, {8, 3}},  {94, 96, {16, 3}}, {97, 99, {8, 4}},
    };
    for (const Range &r : ranges) {
        if (f >= r.first && f <= r.last)
            return r.layout;
    }
    // Reached by values in the gaps between ranges, and by the 0 that probeDds passes when the
    // extended header cannot be read.
    return {8, 3};
}

Layout fourCCLayout(std::uint32_t fourCC, std::uint32_t flags, std::uint32_t dxgi)
{
    switch (fourCC) {
    case code("DXT1"):
        // DXT1 counts a fourth sample only when the pixel format's alpha flag is set.
        return {8, flags & AlphaPixels ? 4 : 3};
    case code("DXT2"):
    case code("DXT3"):
    case code("DXT4"):
    case code("DXT5"):
        return {8, 4};
    case code("ATI1"):
    case code("BC4U"):
    case code("BC4S"):
        return {8, 1};
    case code("ATI2"):
    case code("BC5U"):
    case code("BC5S"):
        return {8, 2};
    case code("DX10"):
        return dxgiLayout(dxgi);
    case 36:
    case 113: // 16-bit RGBA, integer and float
        return {16, 4};
    case 116:
        return {32, 4};
    case 111:
        return {16, 1};
    case 112:
        return {16, 2};
    case 114:
        return {32, 1};
    case 115:
        return {32, 2};
    default:
        return {8, 3};
    }
}

// Uncompressed pixels: the channels present, each as wide as its mask.
Layout maskLayout(std::uint32_t flags, std::uint32_t bitCount, const std::uint8_t *masks)
{
    const std::uint32_t red = le32(masks), alpha = le32(masks + 12);
    int samples = 3;
    if (flags & AlphaOnly)
        samples = 0;
    else if (flags & Luminance)
        samples = 1;
    if ((flags & AlphaPixels || flags & AlphaOnly) && alpha)
        ++samples;
    // Alpha-only pixels with an empty alpha mask end here, which also keeps the division below
    // from dividing by zero.
    if (samples == 0)
        return {int(bitCount), 1};
    // Red's mask sets the width: 0xf800 gives 5 bits. Without one the bit count is shared out, so
    // 8-bit alpha-only pixels give 8 / 1 = 8.
    const int bits = red ? std::popcount(red) : int(bitCount) / samples;
    return {bits > 0 ? bits : 8, samples};
}

} // namespace

ProbeResult probeDds(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 4 || std::memcmp(head.data(), "DDS ", 4) != 0)
        return std::nullopt;
    std::uint8_t b[128];
    if (!src.read(0, b, sizeof b) || le32(b + 4) != 124 || le32(b + 76) != 32)
        return unreadable();
    const std::uint32_t height = le32(b + 12), width = le32(b + 16);
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension)
        return unreadableBySize(width, height);
    const std::uint32_t flags = le32(b + 80), fourCC = le32(b + 84), bitCount = le32(b + 88);
    Layout layout{8, 3};
    // The four-character code is tested first, so masks are ignored when both flags are set.
    if (flags & FourCC)
        layout = fourCCLayout(fourCC, flags, src.u32(128, Endian::Little).value_or(0));
    else if (flags & (Rgb | Luminance | AlphaOnly) && bitCount > 0 && bitCount <= 128)
        layout = maskLayout(flags, bitCount, b + 92);
    else if (!(flags & Yuv))
        return unreadable();
    return readable(int(width), int(height), layout.bits, layout.samples);
}

} // namespace quarrow::imageinfo
