/*
 * Finds markers by scanning for 0xff and a code byte, and tells which ones have no length field.
 */
#include "jpeg.h"

namespace quarrow::imageinfo::jpeg {

namespace {

// Bound on the bytes skipped before one marker.
constexpr int MaxStrayBytes = 65536;

} // namespace

bool isStandalone(std::uint8_t marker)
{
    return marker == 0x01 || marker == Soi || (marker >= 0xd0 && marker <= 0xd7);
}

std::optional<std::uint8_t> nextMarker(const Source &src, std::uint64_t &pos, std::uint64_t end)
{
    for (int skipped = 0; skipped < MaxStrayBytes && pos + 1 < end; ++skipped, ++pos) {
        const auto b = src.u8(pos);
        if (!b)
            return std::nullopt;
        if (*b != 0xff)
            continue;
        const auto next = src.u8(pos + 1);
        if (!next)
            return std::nullopt;
        // 0xff 0x00 is no marker, and after 0xff 0xff the second byte may start one: ff ff d8 at 0
        // gives d8 with pos 3.
        if (*next != 0xff && *next != 0x00) {
            pos += 2;
            return next;
        }
    }
    return std::nullopt;
}

} // namespace quarrow::imageinfo::jpeg
