/*
 * Turns box headers into payload ranges that stay inside their container, and finds a box by type
 * through the shared walk.
 */
#include "isobmff.h"

namespace quarrow::imageinfo {

std::optional<Box> readBox(const Source &src, std::uint64_t pos, std::uint64_t end)
{
    // Subtracting once pos < end is known avoids the wrap that pos + 8 could have.
    if (pos >= end || end - pos < 8)
        return std::nullopt;
    const auto size32 = src.u32(pos, Endian::Big);
    const auto type = src.u32(pos + 4, Endian::Big);
    if (!size32 || !type)
        return std::nullopt;
    std::uint64_t header = 8;
    std::uint64_t size = *size32;
    if (size == 1) {
        const auto size64 = end - pos >= 16 ? src.u64(pos + 8, Endian::Big) : std::nullopt;
        if (!size64)
            return std::nullopt;
        header = 16;
        size = *size64;
    } else if (size == 0) {
        size = end - pos;
    }
    if (size < header)
        return std::nullopt;
    Box box{*type, pos + header, size - header, false};
    // A box at 100 declaring 50 bytes in a container ending at 120 gets offset 108, size 12 and
    // clipped set.
    if (size > end - pos) {
        box.size = end - pos - header;
        box.clipped = true;
    }
    return box;
}

std::optional<Box> findBox(const Source &src, std::uint64_t begin, std::uint64_t end,
                           std::uint32_t type)
{
    std::optional<Box> found;
    forEachBox(src, begin, end, [&](const Box &box) {
        if (box.type == type)
            found = box;
        // Ends the walk at the first match, so a later box cannot replace it.
        return !found;
    });
    return found;
}

} // namespace quarrow::imageinfo
