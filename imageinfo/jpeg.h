#pragma once

#include "source.h"

#include <cstdint>
#include <optional>

namespace quarrow::imageinfo::jpeg {

/** One marker segment of a JPEG stream that carries a length. */
struct Segment
{
    std::uint8_t marker = 0;
    std::uint64_t pos = 0;    ///< file offset of the length field; the payload follows it
    std::uint16_t length = 0; ///< the length field, which counts itself (at least 2)
};

/** Markers the walk itself acts on. */
inline constexpr std::uint8_t Soi = 0xd8, Eoi = 0xd9, Sos = 0xda;

/** Most markers looked at before the walk gives up, whatever the stream holds. */
inline constexpr int MaxSegments = 4096;

/**
 * The next marker from @p pos on, not past @p end; @p pos is left just past it. Like
 * decoders, this skips fill bytes and stray bytes before a marker, up to a bound.
 */
std::optional<std::uint8_t> nextMarker(const Source &src, std::uint64_t &pos, std::uint64_t end);

/** True for the markers that stand alone, without a length (SOI, RSTn, TEM). */
bool isStandalone(std::uint8_t marker);

/**
 * Walks the segments of the JPEG stream whose SOI lies at @p begin and which ends by @p end,
 * up to its start of scan: calls @p visit with each segment that has a length, the frame
 * header included, until @p visit returns false. True when @p visit stopped the walk; false
 * when there is no SOI at @p begin, or the stream ended, broke or reached its scan first.
 */
template <class Visit>
bool walkSegments(const Source &src, std::uint64_t begin, std::uint64_t end, Visit &&visit)
{
    if (src.u16(begin, Endian::Big) != (0xff00 | Soi))
        return false;
    std::uint64_t pos = begin + 2;
    for (int i = 0; i < MaxSegments; ++i) {
        const auto marker = nextMarker(src, pos, end);
        if (!marker || *marker == Eoi || *marker == Sos)
            return false;
        if (isStandalone(*marker))
            continue;
        const auto length = pos + 2 <= end ? src.u16(pos, Endian::Big) : std::nullopt;
        if (!length || *length < 2)
            return false;
        if (!visit(Segment{*marker, pos, *length}))
            return true;
        pos += *length;
    }
    return false;
}

} // namespace quarrow::imageinfo::jpeg
