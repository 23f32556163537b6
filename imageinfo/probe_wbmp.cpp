#include "probes.h"

namespace quarrow::imageinfo {

namespace {

// A multi-byte integer: 7 bits per byte, high bit set on every byte but the last.
std::optional<std::uint32_t> readMultiByte(const Source &src, std::uint64_t &pos)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto b = src.u8(pos++);
        if (!b)
            return std::nullopt;
        value = value << 7 | (*b & 0x7f);
        if (!(*b & 0x80))
            return value;
    }
    return std::nullopt;
}

} // namespace

ProbeResult probeWbmp(const Source &src)
{
    // Type 0 and a fixed header byte of 0 is all the signature there is; the file size must
    // then match the declared size exactly, or the bytes are something else.
    const auto head = src.head();
    if (head.size() < 4 || head[0] != 0 || head[1] != 0)
        return std::nullopt;
    std::uint64_t pos = 2;
    const auto w = readMultiByte(src, pos);
    const auto h = w ? readMultiByte(src, pos) : std::nullopt;
    if (!h || *w == 0 || *h == 0 || *w > MaxDimension || *h > MaxDimension)
        return std::nullopt;
    const std::uint64_t rowBytes = (std::uint64_t(*w) + 7) / 8;
    if (src.size() != pos + rowBytes * *h)
        return std::nullopt;
    ImageProperties p;
    p.valid = true;
    p.width = int(*w);
    p.height = int(*h);
    p.bitsPerSample = 1;
    p.samplesPerPixel = 1;
    return p;
}

} // namespace quarrow::imageinfo
