#include "probes.h"

namespace quarrow::imageinfo {

namespace {

// The header has no magic number, so every field is checked against what the format
// allows: that is what keeps other data from being taken for a TGA.
struct TgaHeader
{
    std::uint8_t idLength, mapType, imageType;
    std::uint16_t mapFirst, mapLength;
    std::uint8_t mapEntryBits;
    std::uint16_t width, height;
    std::uint8_t depth, descriptor;

    std::uint8_t alphaBits() const { return descriptor & 0x0f; }
    int baseType() const { return imageType & ~8; } // RLE types are the plain ones + 8
};

TgaHeader parse(const std::uint8_t *b)
{
    return {b[0], b[1],         b[2],         le16(b + 3), le16(b + 5),
            b[7], le16(b + 12), le16(b + 14), b[16],       b[17]};
}

bool validMap(const TgaHeader &h)
{
    const bool entryOk = h.mapEntryBits == 15 || h.mapEntryBits == 16 || h.mapEntryBits == 24 ||
                         h.mapEntryBits == 32;
    if (h.mapType == 1)
        return entryOk && h.mapLength > 0;
    return h.mapType == 0 && (h.mapEntryBits == 0 || entryOk);
}

bool validDepth(const TgaHeader &h)
{
    switch (h.baseType()) {
    case 1: // colour-mapped: an index of 8 or 16 bits into a map the file must carry
        return h.mapType == 1 && (h.depth == 8 || h.depth == 16) && h.alphaBits() == 0;
    case 2: // true colour
        return (h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32) &&
               h.alphaBits() <= 8 && h.alphaBits() < h.depth / 3;
    case 3: // grey, optionally with alpha
        return (h.depth == 8 && h.alphaBits() == 0) ||
               (h.depth == 16 && (h.alphaBits() == 0 || h.alphaBits() == 8));
    default:
        return false;
    }
}

bool validHeader(const TgaHeader &h)
{
    const bool typeOk = h.baseType() >= 1 && h.baseType() <= 3 && (h.imageType & ~0x0b) == 0;
    return typeOk && validMap(h) && validDepth(h) && (h.descriptor & 0xc0) == 0 && h.width > 0 &&
           h.height > 0;
}

void setSamples(const TgaHeader &h, ImageProperties &p)
{
    if (h.baseType() == 1) {
        p.bitsPerSample = h.depth;
        p.samplesPerPixel = 1;
    } else if (h.baseType() == 3) {
        p.bitsPerSample = h.alphaBits() ? 8 : h.depth;
        p.samplesPerPixel = h.alphaBits() ? 2 : 1;
    } else if (h.depth == 24 || h.depth == 32) {
        p.bitsPerSample = 8;
        p.samplesPerPixel = h.depth / 8;
    } else {
        p.bitsPerSample = 5; // 5-5-5, the 16th bit an attribute or unused
        p.samplesPerPixel = 3;
    }
}

} // namespace

ProbeResult probeTga(const Source &src)
{
    std::uint8_t b[18];
    if (!src.read(0, b, sizeof b))
        return std::nullopt;
    const TgaHeader h = parse(b);
    if (!validHeader(h))
        return std::nullopt;
    // The ID field and the colour map lie between header and pixels; a file that ends inside
    // them is not a TGA at all.
    const std::uint64_t mapBytes =
        h.mapType == 1 ? std::uint64_t(h.mapLength) * ((h.mapEntryBits + 7) / 8) : 0;
    if (src.size() < sizeof b + h.idLength + mapBytes)
        return std::nullopt;
    ImageProperties p;
    p.valid = true;
    p.width = h.width;
    p.height = h.height;
    setSamples(h, p);
    return p;
}

} // namespace quarrow::imageinfo
