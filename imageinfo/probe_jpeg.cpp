/*
 * Recognises a JPEG by its first three bytes and reports size, depth, components, resolution and
 * orientation without decoding anything. One walk over the segments drives it: APP0 and APP1
 * blocks fill a shared Densities, and the first frame header ends the walk and combines its own
 * fields with what was gathered. Metadata that follows the frame header therefore has no effect.
 */
#include "jpeg.h"
#include "probes.h"
#include "tiff.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint8_t App0 = 0xe0, App1 = 0xe1;

bool isFrameHeader(std::uint8_t marker)
{
    // 0xc4, 0xc8 and 0xcc lie inside the range but are Huffman tables, a reserved code and
    // arithmetic conditioning.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

/** Resolutions met before the frame header (-1 while not seen), and the EXIF orientation. */
struct Densities
{
    int jfif = -1;
    int exif = -1;
    int orientation = 0;

    int dpi() const { return jfif >= 0 ? jfif : exif >= 0 ? exif : 0; }
};

void readJfif(const Source &src, std::uint64_t data, std::uint16_t length, Densities &d)
{
    // "JFIF\0", version (2), unit, x density, y density
    std::uint8_t j[12];
    // The segment length counts its own two bytes. Comparing five bytes includes the terminating
    // NUL.
    if (d.jfif >= 0 || length < 2 + sizeof j || !src.read(data, j, sizeof j) ||
        std::memcmp(j, "JFIF", 5) != 0)
        return;
    const std::uint16_t x = be16(j + 8);
    if (x == 0)
        return;
    // Unit 1 is per inch and 2 per centimetre: 118 becomes 299.72 before rounding. Other units
    // leave jfif at -1, so EXIF can still supply the value.
    if (j[7] == 1)
        d.jfif = x;
    else if (j[7] == 2)
        d.jfif = roundDpi(x * 2.54);
}

void readExif(const Source &src, std::uint64_t data, std::uint16_t length, Densities &d)
{
    std::uint8_t id[6];
    if (d.exif >= 0 || length < 2 + sizeof id + 8 || !src.read(data, id, sizeof id) ||
        std::memcmp(id, "Exif\0", 6) != 0)
        return;
    // Only the TIFF header and IFD0 are read; the rest of the block (thumbnail, maker
    // notes) is skipped by the segment length.
    if (auto fields = tiff::readIfd0(src, data + sizeof id)) {
        // Reached only when IFD0 was read; otherwise exif stays -1 and a later APP1 is tried.
        d.exif = tiff::dpiOf(*fields);
        d.orientation = tiff::orientationOf(*fields);
    }
}

ProbeResult frame(const Source &src, std::uint64_t pos, std::uint16_t length, int dpi)
{
    std::uint8_t f[8];
    if (length < sizeof f || pos + length > src.size() || !src.read(pos, f, sizeof f))
        return unreadable();
    const int precision = f[2];
    const int height = be16(f + 3);
    const int width = be16(f + 5);
    const int components = f[7];
    // Each component takes three bytes after the eight fixed ones, so three components need a
    // length of at least 17.
    if (precision == 0 || precision > 16 || width == 0 || height == 0 || components == 0 ||
        length < 8 + 3 * components)
        return unreadable();
    return readable(width, height, precision, components, dpi);
}

} // namespace

ProbeResult probeJpeg(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 3 || head[0] != 0xff || head[1] != jpeg::Soi || head[2] != 0xff)
        return std::nullopt;
    Densities densities;
    // Stays as the answer when the walk meets no frame header.
    ProbeResult result = unreadable();
    jpeg::walkSegments(src, 0, src.size(), [&](const jpeg::Segment &s) {
        if (isFrameHeader(s.marker)) {
            result = frame(src, s.pos, s.length, densities.dpi());
            if (result->valid)
                result->orientation = densities.orientation;
            return false;
        }
        if (s.marker == App0)
            readJfif(src, s.pos + 2, s.length, densities);
        else if (s.marker == App1)
            readExif(src, s.pos + 2, s.length, densities);
        return true;
    });
    return result;
}

} // namespace quarrow::imageinfo
