#pragma once

#include "source.h"

#include <cstdint>
#include <optional>

namespace quarrow::imageinfo {

/** A four-character code as the big-endian number it is stored as. */
constexpr std::uint32_t fourCC(const char (&s)[5])
{
    return std::uint32_t(std::uint8_t(s[0])) << 24 | std::uint32_t(std::uint8_t(s[1])) << 16 |
           std::uint32_t(std::uint8_t(s[2])) << 8 | std::uint32_t(std::uint8_t(s[3]));
}

/** One box of an ISO base media file or a JP2 file: its type and where its payload lies. */
struct Box
{
    std::uint32_t type = 0;
    std::uint64_t offset = 0; ///< file offset of the payload (after the header)
    std::uint64_t size = 0;   ///< payload bytes, clipped to the enclosing container
    bool clipped = false;     ///< the declared size ran past the container (a cut-short file)
};

/** Most boxes looked at in one container, whatever the file claims. */
inline constexpr int MaxBoxesPerContainer = 4096;

/**
 * Reads the box header at @p pos inside a container ending at @p end. A size of 0 means
 * "to the end of the container", a size of 1 a 64-bit size after the type. nullopt when the
 * header does not fit or declares less than itself.
 */
std::optional<Box> readBox(const Source &src, std::uint64_t pos, std::uint64_t end);

/**
 * Calls @p fn with each box in [@p begin, @p end), in order, until @p fn returns false, a
 * header is broken or MaxBoxesPerContainer boxes were seen.
 */
template <class Fn>
void forEachBox(const Source &src, std::uint64_t begin, std::uint64_t end, Fn &&fn)
{
    std::uint64_t pos = begin;
    for (int i = 0; i < MaxBoxesPerContainer && pos < end; ++i) {
        const auto box = readBox(src, pos, end);
        if (!box || !fn(*box))
            return;
        pos = box->offset + box->size;
    }
}

/** The first box of type @p type in [@p begin, @p end). */
std::optional<Box> findBox(const Source &src, std::uint64_t begin, std::uint64_t end,
                           std::uint32_t type);

/**
 * Sequential big-endian reads inside one payload: every read is bounded by the payload's end
 * and by the file, and fails instead of running past them.
 */
class BoxReader
{
public:
    BoxReader(const Source &src, const Box &box)
        : m_src(src), m_pos(box.offset), m_end(box.offset + box.size)
    {
    }

    std::optional<std::uint8_t> u8() { return take<std::uint8_t>(1); }
    std::optional<std::uint16_t> u16() { return take<std::uint16_t>(2); }
    std::optional<std::uint32_t> u32() { return take<std::uint32_t>(4); }
    /** A 16- or 32-bit field, as the box's version chooses. */
    std::optional<std::uint32_t> u16or32(bool wide)
    {
        return wide ? u32() : take<std::uint32_t>(2);
    }
    /** An 8- or 16-bit field, as a flag chooses. */
    std::optional<std::uint32_t> u8or16(bool wide) { return take<std::uint32_t>(wide ? 2 : 1); }
    bool skip(std::uint64_t n)
    {
        if (n > m_end - m_pos)
            return false;
        m_pos += n;
        return true;
    }
    std::uint64_t remaining() const { return m_end - m_pos; }

private:
    template <class T> std::optional<T> take(std::size_t n)
    {
        std::uint8_t b[4];
        if (n > m_end - m_pos || !m_src.read(m_pos, b, n))
            return std::nullopt;
        m_pos += n;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < n; ++i)
            v = v << 8 | b[i];
        return T(v);
    }

    const Source &m_src;
    std::uint64_t m_pos;
    std::uint64_t m_end;
};

} // namespace quarrow::imageinfo
