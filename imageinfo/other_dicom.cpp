/*
 * Finds an image's dimensions and sample layout by walking the tagged elements after the "DICM"
 * mark. ElementReader parses one element at a time; probeDicom examines it, adjusts the depth and
 * then advances, so next() and advance() must alternate. The file meta group comes first and
 * yields the Syntax the reader is switched to for the rest. Values collect in Fields, which alone
 * decide the result once the walk stops, whatever stopped it.
 */
#include "other_formats.h"

#include <cstring>
#include <string_view>

namespace quarrow::imageinfo {

namespace {

constexpr int MaxElements = 100000;
constexpr int MaxDepth = 16;
constexpr std::uint32_t Undefined = 0xffffffff;

struct Element
{
    std::uint16_t group = 0, element = 0;
    std::uint32_t length = 0;
    std::uint64_t value = 0; ///< file offset of the value
};

/** Walks data elements in file order, entering sequences of undefined length. */
class ElementReader
{
public:
    ElementReader(const Source &src, std::uint64_t pos) : m_src(src), m_pos(pos) {}

    void setSyntax(bool explicitVr, Endian e)
    {
        m_explicit = explicitVr;
        m_endian = e;
    }
    Endian endian() const { return m_endian; }
    std::uint64_t position() const { return m_pos; }

    // Parses the element at the current position without moving past it; nullopt when part of its
    // header cannot be read.
    std::optional<Element> next()
    {
        const auto group = m_src.u16(m_pos, m_endian);
        const auto element = m_src.u16(m_pos + 2, m_endian);
        if (!group || !element)
            return std::nullopt;
        Element e{*group, *element};
        // Items and delimiters carry no VR, whatever the transfer syntax.
        if (e.group == 0xfffe || !m_explicit)
            return finish(e, 8, m_src.u32(m_pos + 4, m_endian));
        std::uint8_t vr[2];
        if (!m_src.read(m_pos + 4, vr, 2))
            return std::nullopt;
        const std::string_view name(reinterpret_cast<const char *>(vr), 2);
        // The long form has two reserved bytes after the VR, then a 32-bit length: 12 bytes in
        // all. The short form ends in a 16-bit length, 8 in all, so a two-byte "US" element at
        // 1000 has its value at 1008 and its successor at 1010.
        if (longForm(name))
            return finish(e, 12, m_src.u32(m_pos + 8, m_endian));
        const auto length = m_src.u16(m_pos + 6, m_endian);
        return finish(e, 8, length ? std::optional<std::uint32_t>(*length) : std::nullopt);
    }

    /** Moves past @p e, or into its content when its length is undefined. */
    void advance(const Element &e)
    {
        // A delimiter's length is ignored, while an item of known length is skipped whole.
        const bool enter = e.length == Undefined || (e.group == 0xfffe && e.element != 0xe000);
        m_pos = enter ? e.value : e.value + e.length;
    }

private:
    static bool longForm(std::string_view vr)
    {
        for (std::string_view l :
             {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"}) {
            if (vr == l)
                return true;
        }
        return false;
    }

    /** @p header: the bytes of tag, VR and length together. */
    std::optional<Element> finish(Element e, std::uint64_t header,
                                  std::optional<std::uint32_t> length)
    {
        if (!length)
            return std::nullopt;
        e.length = *length;
        e.value = m_pos + header;
        return e;
    }

    const Source &m_src;
    std::uint64_t m_pos;
    bool m_explicit = true;
    Endian m_endian = Endian::Little;
};

struct Fields
{
    // Zero means not seen; samples starts at 1 for files that leave it out.
    std::uint16_t rows = 0, columns = 0, bits = 0, samples = 1;
};

struct Syntax
{
    bool explicitVr = true;
    Endian endian = Endian::Little;
};

// The transfer syntax UID of the file meta group decides how the data set is encoded.
void applySyntax(const Source &src, const Element &e, Syntax &syntax)
{
    char uid[65] = {};
    // Reading at most 64 bytes into the zeroed 65 keeps the string terminated. Any UID not matched
    // below leaves explicit little endian in force.
    const std::size_t n = e.length < 64 ? e.length : 64;
    if (!src.read(e.value, uid, n))
        return;
    const std::string_view s(uid); // a NUL pads the value to even length
    if (s == "1.2.840.10008.1.2")
        syntax = {false, Endian::Little};
    else if (s == "1.2.840.10008.1.2.2")
        syntax = {true, Endian::Big};
}

void record(const Source &src, const Element &e, Endian endian, Fields &f)
{
    const auto v = e.length >= 2 ? src.u16(e.value, endian) : std::nullopt;
    if (!v)
        return;
    switch (e.element) {
    case 0x0002:
        f.samples = *v;
        break;
    case 0x0010:
        f.rows = *v;
        break;
    case 0x0011:
        f.columns = *v;
        break;
    case 0x0100:
        f.bits = *v;
        break;
    }
}

// Nesting: a sequence or item of undefined length is entered, its delimiter leaves it.
int depthChange(const Element &e)
{
    // An undefined-length sequence holding one undefined-length item goes 0, 1, 2, and the two
    // delimiters bring it back to 0.
    if (e.group == 0xfffe)
        return e.element == 0xe000 ? (e.length == Undefined) : -1;
    return e.length == Undefined ? 1 : 0;
}

} // namespace

ProbeResult probeDicom(const Source &src)
{
    std::uint8_t magic[4];
    if (!src.read(128, magic, 4) || std::memcmp(magic, "DICM", 4) != 0)
        return std::nullopt;
    ElementReader r(src, 132);
    Syntax syntax;
    Fields f;
    bool meta = true;
    int depth = 0;
    for (int i = 0; i < MaxElements && depth >= 0 && depth <= MaxDepth; ++i) {
        // The meta group is explicit little endian whatever follows it, so the switch must wait
        // for the first element outside it, yet come before next() parses that element.
        if (meta && src.u16(r.position(), Endian::Little) != 0x0002) {
            meta = false;
            r.setSyntax(syntax.explicitVr, syntax.endian);
        }
        const auto e = r.next();
        // Top-level tags ascend, so nothing wanted can follow group 0x0028. Nested elements may
        // have higher groups and do not end the walk.
        if (!e || (depth == 0 && e->group > 0x0028))
            break;
        if (meta && e->element == 0x0010)
            applySyntax(src, *e, syntax);
        // Only top-level values count: a nested image, such as an icon, has rows and columns of
        // its own.
        if (depth == 0 && e->group == 0x0028)
            record(src, *e, r.endian(), f);
        depth += depthChange(*e);
        r.advance(*e);
    }
    if (f.rows == 0 || f.columns == 0 || f.samples == 0 || f.samples > 4)
        return unreadable();
    return readable(f.columns, f.rows, f.bits ? f.bits : 8, f.samples);
}

} // namespace quarrow::imageinfo
