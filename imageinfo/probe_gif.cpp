#include "probes.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

// Blocks walked looking for the first image when there is no global colour table.
constexpr int MaxBlocks = 65536;

/** Index bits of the first image's local colour table; 8 when there is none. */
int firstLocalTableBits(const Source &src, std::uint64_t pos)
{
    for (int steps = 0; steps < MaxBlocks; ++steps) {
        const auto introducer = src.u8(pos);
        if (introducer == 0x2c) {
            const auto packed = src.u8(pos + 9);
            return packed && (*packed & 0x80) ? (*packed & 7) + 1 : 8;
        }
        if (introducer != 0x21)
            return 8;
        pos += 2; // introducer and label, then data sub-blocks up to an empty one
        for (; steps < MaxBlocks; ++steps) {
            const auto size = src.u8(pos);
            if (!size)
                return 8;
            pos += 1 + *size;
            if (*size == 0)
                break;
        }
    }
    return 8;
}

} // namespace

ProbeResult probeGif(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 6 ||
        (std::memcmp(head.data(), "GIF87a", 6) != 0 && std::memcmp(head.data(), "GIF89a", 6) != 0))
        return std::nullopt;
    if (head.size() < 13)
        return unreadable();
    const std::uint16_t width = le16(head.data() + 6);
    const std::uint16_t height = le16(head.data() + 8);
    const std::uint8_t packed = head[10];
    if (width == 0 || height == 0)
        return unreadable();
    const int bits = packed & 0x80 ? (packed & 7) + 1 : firstLocalTableBits(src, 13);
    return readable(width, height, bits, 1);
}

} // namespace quarrow::imageinfo
