/*
 * Reads PCX headers, alone or as the first page of a DCX container. Both probes go through
 * probePcxAt, which takes the header's offset and reports a signature mismatch as no result but a
 * bad header as unreadable.
 */
#include "probes.h"

namespace quarrow::imageinfo {

namespace {

constexpr std::uint32_t DcxMagic = 987654321;
constexpr std::size_t HeaderSize = 128;

bool pcxSignature(const std::uint8_t *h)
{
    const bool version = h[1] == 0 || (h[1] >= 2 && h[1] <= 5);
    const bool bits = h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8;
    return h[0] == 0x0a && version && h[2] <= 1 && bits;
}

ProbeResult probePcxAt(const Source &src, std::uint64_t base)
{
    std::uint8_t h[HeaderSize];
    // Four bytes decide the format first, so a file cut short after a good signature counts as
    // unreadable PCX.
    if (!src.read(base, h, 4) || !pcxSignature(h))
        return std::nullopt;
    if (!src.read(base, h, HeaderSize))
        return unreadable();
    // The bounds are inclusive: 0 to 639 is 640 pixels wide.
    const int xMin = le16(h + 4), yMin = le16(h + 6), xMax = le16(h + 8), yMax = le16(h + 10);
    const int bitsPerPlane = h[3];
    const int planes = h[65];
    if (xMax < xMin || yMax < yMin || planes < 1 || planes > 4)
        return unreadable();
    // Planes of 8 bits are channels; fewer bits per plane combine into one palette index.
    const bool channels = bitsPerPlane == 8;
    // Four 1-bit planes give one 4-bit sample; three 8-bit planes give three 8-bit samples.
    return readable(xMax - xMin + 1, yMax - yMin + 1, channels ? 8 : bitsPerPlane * planes,
                    channels ? planes : 1, le16(h + 12));
}

} // namespace

ProbeResult probePcx(const Source &src)
{
    return probePcxAt(src, 0);
}

ProbeResult probeDcx(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 4 || le32(head.data()) != DcxMagic)
        return std::nullopt;
    // A table of page offsets; the first page is the image described.
    const auto first = src.u32(4, Endian::Little);
    // The magic and the first table entry fill bytes 0 to 7, so no page can start earlier.
    if (!first || *first < 8)
        return unreadable();
    if (auto page = probePcxAt(src, *first))
        return page;
    return unreadable();
}

} // namespace quarrow::imageinfo
