#include "other_formats.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint8_t Version2[] = {0x00, 0x11, 0x02, 0xff, 0x0c, 0x00};
constexpr std::uint8_t Version1[] = {0x11, 0x01};

// The picture record at @p at: size word, frame rectangle (top, left, bottom, right), then
// the version opcode, which is the only signature the format has.
ProbeResult readPicture(const Source &src, std::uint64_t at)
{
    std::uint8_t b[16];
    if (!src.read(at, b, sizeof b))
        return std::nullopt;
    const bool v2 = std::memcmp(b + 10, Version2, sizeof Version2) == 0;
    const bool v1 = std::memcmp(b + 10, Version1, sizeof Version1) == 0;
    const int top = std::int16_t(be16(b + 2)), left = std::int16_t(be16(b + 4));
    const int bottom = std::int16_t(be16(b + 6)), right = std::int16_t(be16(b + 8));
    if ((!v1 && !v2) || right <= left || bottom <= top)
        return std::nullopt;
    // Version 1 pictures are black and white QuickDraw; version 2 ones hold colour.
    return readable(right - left, bottom - top, v2 ? 8 : 1, v2 ? 3 : 1);
}

} // namespace

ProbeResult probePict(const Source &src)
{
    if (auto p = readPicture(src, 512))
        return p;
    return readPicture(src, 0);
}

ProbeResult probePcd(const Source &src)
{
    std::uint8_t b[7];
    if (!src.read(0x800, b, sizeof b) || std::memcmp(b, "PCD_IPI", 7) != 0)
        return std::nullopt;
    // Every image pac holds the Base image; larger ones may be missing or stored apart.
    return readable(768, 512, 8, 3);
}

} // namespace quarrow::imageinfo
