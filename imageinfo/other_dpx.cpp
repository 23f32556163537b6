/*
 * Reads the size and sample layout of a DPX image from fixed header offsets. The magic number
 * settles the byte order first, because the 32-bit sizes depend on it.
 */
#include "other_formats.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

// Samples per pixel of an image element descriptor; 0 for the ones left open.
int descriptorSamples(std::uint8_t descriptor)
{
    switch (descriptor) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 8:
        return 1;
    case 50:
    case 102:
        return 3;
    case 51:
    case 52:
    case 103:
        return 4;
    default:
        return 0;
    }
}

} // namespace

ProbeResult probeDpx(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 4)
        return std::nullopt;
    // The same magic reads "SDPX" or "XPDS" depending on the byte order of the writer.
    Endian e;
    if (std::memcmp(head.data(), "SDPX", 4) == 0)
        e = Endian::Big;
    else if (std::memcmp(head.data(), "XPDS", 4) == 0)
        e = Endian::Little;
    else
        return std::nullopt;
    const auto width = src.u32(772, e), height = src.u32(776, e);
    const auto descriptor = src.u8(800), bits = src.u8(803);
    // The range checks come before the casts to int below. When both sizes could be read they are
    // passed on, even if another field is at fault.
    if (!width || !height || !descriptor || !bits || *width == 0 || *height == 0 ||
        *width > MaxDimension || *height > MaxDimension || *bits == 0 || *bits > 64)
        return width && height ? unreadableBySize(*width, *height) : unreadable();
    const int samples = descriptorSamples(*descriptor);
    // A descriptor without a fixed sample count is taken as three samples.
    return readable(int(*width), int(*height), *bits, samples ? samples : 3);
}

} // namespace quarrow::imageinfo
