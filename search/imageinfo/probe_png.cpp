/*
 * Checks the PNG signature at a given base, reads the IHDR fields once their CRC matches, then
 * walks the chunks ahead of the image data for resolution and orientation. A plain file is probed
 * at offset 0, while the icon probe passes the offset of an embedded picture. A wrong signature
 * means another format; a failure after it means an unreadable PNG.
 */
#include "probes.h"
#include "tiff.h"

#include <array>
#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Chunks before the image data are few.
constexpr int MaxChunksBeforeData = 1024;
constexpr std::uint32_t MaxChunkLength = 0x7fffffff;

// Built at compile time for the reflected CRC-32 that PNG uses: entry n is what the byte n leaves
// after eight one-bit steps.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(const std::uint8_t *p, std::size_t n)
{
    // Starting from all ones and inverting at the end are both part of PNG's CRC; without either,
    // no stored value would match.
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i)
        c = CrcTable[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

bool isType(const std::uint8_t *chunk, const char *type)
{
    return std::memcmp(chunk + 4, type, 4) == 0;
}

/** Samples per pixel of a colour type, 0 when the type and depth do not go together. */
int samplesFor(int colourType, int depth)
{
    const bool eightOr16 = depth == 8 || depth == 16;
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || eightOr16 ? 1 : 0;
    case 2:
        return eightOr16 ? 3 : 0;
    case 3:
        // Samples here are palette indices, and a palette has at most 256 entries, so 16 bits is
        // refused.
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
    case 4:
        return eightOr16 ? 2 : 0;
    case 6:
        return eightOr16 ? 4 : 0;
    default:
        return 0;
    }
}

/** What the chunks before the image data add to the header. */
struct Ancillary
{
    int dpi = 0;         ///< from pHYs, when in metres
    int orientation = 0; ///< from eXIf
};

void readPhys(const Source &src, std::uint64_t data, std::uint32_t length, Ancillary &a)
{
    std::uint8_t phys[9];
    // Unit 1 is the metre: 2835 pixels per metre is 72.009 per inch. With another unit the values
    // give only an aspect ratio, and dpi stays 0.
    if (length == sizeof phys && src.read(data, phys, sizeof phys) && phys[8] == 1)
        a.dpi = roundDpi(be32(phys) * 0.0254);
}

void readExif(const Source &src, std::uint64_t data, Ancillary &a)
{
    // The chunk data starts directly with the TIFF header, without the "Exif" identifier a JPEG
    // segment has.
    if (auto fields = tiff::readIfd0(src, data))
        a.orientation = tiff::orientationOf(*fields);
}

/** pHYs and eXIf before the image data; a file with too many chunks gives up on them. */
Ancillary ancillary(const Source &src, std::uint64_t pos)
{
    Ancillary a;
    for (int i = 0; i < MaxChunksBeforeData; ++i) {
        std::uint8_t chunk[8];
        if (!src.read(pos, chunk, sizeof chunk))
            break;
        const std::uint32_t length = be32(chunk);
        if (length > MaxChunkLength || isType(chunk, "IDAT") || isType(chunk, "IEND"))
            break;
        if (isType(chunk, "pHYs"))
            readPhys(src, pos + 8, length, a);
        else if (isType(chunk, "eXIf"))
            readExif(src, pos + 8, a);
        // Length, type and CRC take 12 bytes around the data, so a 9-byte pHYs chunk moves pos on
        // by 21.
        pos += 12 + std::uint64_t(length);
    }
    return a;
}

} // namespace

ProbeResult probePngAt(const Source &src, std::uint64_t base)
{
    std::uint8_t sig[8];
    if (!src.read(base, sig, 8) || std::memcmp(sig, Signature, 8) != 0)
        return std::nullopt;
    // length, "IHDR", 13 bytes of fields, CRC
    std::uint8_t ihdr[25];
    std::uint64_t pos = base + 8;
    if (!src.read(pos, ihdr, 8))
        return unreadable();
    if (isType(ihdr, "CgBI")) { // a chunk some phone tools put before IHDR
        // This length has not been range-checked; in 32 bits, 12 + 0xffffffff would wrap to 11.
        pos += 12 + std::uint64_t(be32(ihdr));
        if (!src.read(pos, ihdr, 8))
            return unreadable();
    }
    if (be32(ihdr) != 13 || !isType(ihdr, "IHDR") || !src.read(pos, ihdr, sizeof ihdr))
        return unreadable();
    // The CRC covers the type and the 13 field bytes, 17 in all, but not the length before them.
    if (crc32(ihdr + 4, 17) != be32(ihdr + 21))
        return unreadable();
    const std::uint32_t width = be32(ihdr + 8);
    const std::uint32_t height = be32(ihdr + 12);
    const int depth = ihdr[16];
    const int samples = samplesFor(ihdr[17], depth);
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension || samples == 0)
        return unreadableBySize(width, height);
    const Ancillary a = ancillary(src, pos + sizeof ihdr);
    auto props = readable(int(width), int(height), depth, samples, a.dpi);
    props.orientation = a.orientation;
    return props;
}

ProbeResult probePng(const Source &src)
{
    return probePngAt(src, 0);
}

} // namespace quarrow::imageinfo
