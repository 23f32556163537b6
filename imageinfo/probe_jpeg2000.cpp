/*
 * Reads image properties from JPEG 2000, either wrapped in JP2 boxes or as a bare codestream,
 * chosen by the leading bytes. For JP2 the jp2h box is the main source, and the codestream's SIZ
 * segment stands in when that box is absent or leaves the depth open. A depth of 0 is the internal
 * sign for "not known yet" and is never returned as a valid JP2 result.
 */
#include "isobmff.h"
#include "probes.h"

#include <cmath>
#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint8_t Jp2Signature[] = {0, 0, 0, 0x0c, 'j', 'P', ' ', ' ', 0x0d, 0x0a, 0x87, 0x0a};
constexpr std::uint8_t CodestreamStart[] = {0xff, 0x4f, 0xff, 0x51}; // SOC, then SIZ

bool startsWith(const Source &src, const std::uint8_t *magic, std::size_t n)
{
    const auto head = src.head();
    return head.size() >= n && std::memcmp(head.data(), magic, n) == 0;
}

bool validSize(std::uint32_t w, std::uint32_t h)
{
    return w > 0 && h > 0 && w <= MaxDimension && h <= MaxDimension;
}

// The SIZ marker segment at @p pos (its FF51 marker): image and component sizes.
ImageProperties readSiz(const Source &src, std::uint64_t pos)
{
    // Reaches from the marker through the first component's depth byte at offset 40; later
    // components are not looked at.
    std::uint8_t b[41];
    if (!src.read(pos, b, sizeof b) || be16(b) != 0xff51)
        return unreadable();
    const std::uint16_t length = be16(b + 2), components = be16(b + 38);
    const std::uint32_t xsiz = be32(b + 6), ysiz = be32(b + 10);
    const std::uint32_t xoff = be32(b + 14), yoff = be32(b + 18);
    // The size is the grid extent less the image offset. Requiring extent > offset first keeps the
    // unsigned subtractions below from wrapping. The length must match exactly: three components
    // give 47.
    if (components == 0 || components > 16384 || length != 38 + 3 * components || xsiz <= xoff ||
        ysiz <= yoff)
        return unreadable();
    if (!validSize(xsiz - xoff, ysiz - yoff))
        return unreadableBySize(xsiz - xoff, ysiz - yoff);
    // The low seven bits hold the depth minus one and the top bit marks signed samples, so 0x87
    // means 8 bits.
    return readable(int(xsiz - xoff), int(ysiz - yoff), (b[40] & 0x7f) + 1, components);
}

ImageProperties readIhdr(const Source &src, const Box &ihdr)
{
    std::uint8_t b[14];
    if (ihdr.size < sizeof b || !src.read(ihdr.offset, b, sizeof b))
        return unreadable();
    // Height is stored before width here, the reverse of SIZ.
    const std::uint32_t h = be32(b), w = be32(b + 4);
    const std::uint16_t components = be16(b + 8);
    if (!validSize(w, h))
        return unreadableBySize(w, h);
    if (components == 0 || components > 16384)
        return unreadable();
    // 0xff says the components differ in depth; it becomes 0 so that readJp2 looks elsewhere.
    return readable(int(w), int(h), b[10] == 0xff ? 0 : (b[10] & 0x7f) + 1, components);
}

// Components of different depths (ihdr depth 255): the first component's, from bpcc.
int firstComponentBits(const Source &src, std::uint64_t begin, std::uint64_t end)
{
    const auto bpcc = findBox(src, begin, end, fourCC("bpcc"));
    const auto b = bpcc && bpcc->size > 0 ? src.u8(bpcc->offset) : std::nullopt;
    return b ? (*b & 0x7f) + 1 : 0;
}

// Depths that differ but no bpcc box: the first component's, from the codestream's SIZ.
int codestreamBits(const Source &src)
{
    const auto stream = findBox(src, 0, src.size(), fourCC("jp2c"));
    // The box content opens with the two-byte SOC marker, and readSiz expects the SIZ marker after
    // it.
    return stream ? readSiz(src, stream->offset + 2).bitsPerSample : 0;
}

// A resolution box (resd or resc): grid points per metre as N/D x 10^E, vertical first.
int readResolution(const Source &src, const Box &box)
{
    std::uint8_t b[10];
    if (box.size < sizeof b || !src.read(box.offset, b, sizeof b))
        return 0;
    // These are the horizontal fraction and, at byte 9, the horizontal exponent; the vertical
    // values are passed over.
    const std::uint16_t num = be16(b + 4), den = be16(b + 6);
    const int exponent = std::int8_t(b[9]);
    if (num == 0 || den == 0 || exponent < -10 || exponent > 10)
        return 0;
    // For example 11811/1 with exponent 0 is 11811 per metre, times 0.0254 gives 299.9994, rounded
    // to 300.
    const double perMetre = double(num) / den * std::pow(10.0, exponent);
    const double dpi = perMetre * 0.0254;
    // Extreme fractions and exponents can exceed the range of int, so the bound is tested before
    // the conversion.
    return dpi < 1e6 ? int(std::lround(dpi)) : 0;
}

// The display resolution when given, else the capture resolution.
int jp2Dpi(const Source &src, std::uint64_t begin, std::uint64_t end)
{
    const auto res = findBox(src, begin, end, fourCC("res "));
    if (!res)
        return 0;
    const std::uint64_t resEnd = res->offset + res->size;
    // A resd box settles the answer even when its values are unusable: the result is then 0, and
    // resc is not tried.
    if (const auto resd = findBox(src, res->offset, resEnd, fourCC("resd")))
        return readResolution(src, *resd);
    if (const auto resc = findBox(src, res->offset, resEnd, fourCC("resc")))
        return readResolution(src, *resc);
    return 0;
}

ImageProperties readJp2(const Source &src)
{
    const auto header = findBox(src, 0, src.size(), fourCC("jp2h"));
    if (!header) {
        // No header box: the codestream still tells the sizes.
        const auto stream = findBox(src, 0, src.size(), fourCC("jp2c"));
        return stream ? readSiz(src, stream->offset + 2) : unreadable();
    }
    const std::uint64_t begin = header->offset, end = header->offset + header->size;
    const auto ihdr = findBox(src, begin, end, fourCC("ihdr"));
    if (!ihdr)
        return unreadable();
    ImageProperties p = readIhdr(src, *ihdr);
    if (!p.valid)
        return p;
    // The order matters: bpcc inside the header first, then the codestream, and only if both fail
    // is the file unreadable.
    if (p.bitsPerSample == 0)
        p.bitsPerSample = firstComponentBits(src, begin, end);
    if (p.bitsPerSample == 0)
        p.bitsPerSample = codestreamBits(src);
    if (p.bitsPerSample == 0)
        return unreadable();
    p.dpiX = jp2Dpi(src, begin, end);
    return p;
}

} // namespace

ProbeResult probeJpeg2000(const Source &src)
{
    if (startsWith(src, Jp2Signature, sizeof Jp2Signature))
        return readJp2(src);
    if (startsWith(src, CodestreamStart, sizeof CodestreamStart))
        return readSiz(src, 2);
    return std::nullopt;
}

} // namespace quarrow::imageinfo
