#include "tiff.h"

#include "probes.h"

#include <bit>

namespace quarrow::imageinfo::tiff {

namespace {

// Real IFDs hold a few dozen entries; the tags read here come early in the sorted table.
constexpr std::uint64_t MaxEntriesRead = 4096;

enum Type : std::uint16_t
{
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
    Long8 = 16,
    SLong8 = 17,
};

std::uint64_t typeSize(std::uint16_t type)
{
    switch (type) {
    case Byte:
    case Ascii:
    case SByte:
    case Undefined:
        return 1;
    case Short:
    case SShort:
        return 2;
    case Long:
    case SLong:
    case Float:
        return 4;
    case Rational:
    case SRational:
    case Double:
    case Long8:
    case SLong8:
        return 8;
    default:
        return 0;
    }
}

struct Entry
{
    std::uint16_t tag = 0;
    std::uint16_t type = 0;
    std::uint64_t count = 0;
    std::uint64_t valuePos = 0; ///< file offset of the first value
    bool outOfLine = false;     ///< the values lie elsewhere in the file, not in the entry
};

template <typename T> std::optional<std::uint64_t> widen(std::optional<T> v)
{
    if (!v)
        return std::nullopt;
    return std::uint64_t(*v);
}

/** @p v read as the signed type @p Signed; nullopt when missing or negative. */
template <typename Signed, typename T> std::optional<std::uint64_t> nonNegative(std::optional<T> v)
{
    if (!v || Signed(*v) < 0)
        return std::nullopt;
    return std::uint64_t(Signed(*v));
}

class IfdReader
{
public:
    IfdReader(const Source &src, const Header &h) : m_src(src), m_h(h) {}

    std::optional<Entry> entry(std::uint64_t pos) const
    {
        const auto tag = m_src.u16(pos, m_h.endian);
        const auto type = m_src.u16(pos + 2, m_h.endian);
        const auto count = offsetAt(pos + 4);
        if (!tag || !type || !count)
            return std::nullopt;
        Entry e{*tag, *type, *count, pos + (m_h.big ? 12 : 8)};
        const std::uint64_t fieldSize = m_h.big ? 8 : 4;
        const std::uint64_t size = typeSize(e.type);
        if (size != 0 && e.count > fieldSize / size) {
            const auto offset = offsetAt(e.valuePos);
            if (!offset || *offset > m_src.size())
                return std::nullopt;
            e.valuePos = m_h.base + *offset;
            e.outOfLine = true;
        }
        return e;
    }

    /** The first value of an entry of any integer type; nullopt when negative or missing. */
    std::optional<std::uint64_t> unsignedValue(const Entry &e) const
    {
        if (e.count == 0)
            return std::nullopt;
        return integerAt(e);
    }

    /** The first value of a rational, floating-point or integer entry. */
    std::optional<double> realValue(const Entry &e) const
    {
        if (e.count == 0)
            return std::nullopt;
        if (e.type == Rational || e.type == SRational) {
            const auto num = m_src.u32(e.valuePos, m_h.endian);
            const auto den = m_src.u32(e.valuePos + 4, m_h.endian);
            if (!num || !den || *den == 0)
                return std::nullopt;
            if (e.type == SRational)
                return double(std::int32_t(*num)) / double(std::int32_t(*den));
            return double(*num) / double(*den);
        }
        if (e.type == Float) {
            if (auto bits = m_src.u32(e.valuePos, m_h.endian))
                return double(std::bit_cast<float>(*bits));
            return std::nullopt;
        }
        if (e.type == Double) {
            if (auto bits = m_src.u64(e.valuePos, m_h.endian))
                return std::bit_cast<double>(*bits);
            return std::nullopt;
        }
        // RW2 files reuse the resolution's tag number for an integer of their own.
        if (m_h.rw2)
            return std::nullopt;
        if (const auto integer = integerAt(e))
            return double(*integer);
        return std::nullopt;
    }

    /** Takes the cost of reading the entry's values, when they lie elsewhere, from the budget. */
    bool affordable(const Entry &e) const
    {
        return !e.outOfLine || m_src.spendStructureBytes(Source::WindowSize);
    }

private:
    std::optional<std::uint64_t> integerAt(const Entry &e) const
    {
        switch (e.type) {
        case Byte:
            return widen(m_src.u8(e.valuePos));
        case Short:
            return widen(m_src.u16(e.valuePos, m_h.endian));
        case Long:
            return widen(m_src.u32(e.valuePos, m_h.endian));
        case Long8:
            return m_src.u64(e.valuePos, m_h.endian);
        case SByte:
            return nonNegative<std::int8_t>(m_src.u8(e.valuePos));
        case SShort:
            return nonNegative<std::int16_t>(m_src.u16(e.valuePos, m_h.endian));
        case SLong:
            return nonNegative<std::int32_t>(m_src.u32(e.valuePos, m_h.endian));
        case SLong8:
            return nonNegative<std::int64_t>(m_src.u64(e.valuePos, m_h.endian));
        default:
            return std::nullopt;
        }
    }

    /** A count or offset field: 4 bytes in classic TIFF, 8 in BigTIFF. */
    std::optional<std::uint64_t> offsetAt(std::uint64_t pos) const
    {
        if (m_h.big)
            return m_src.u64(pos, m_h.endian);
        return widen(m_src.u32(pos, m_h.endian));
    }

    const Source &m_src;
    const Header &m_h;
};

// The field an integer tag fills; nullptr for the tags not read.
std::optional<std::uint64_t> *integerField(ImageFields &f, std::uint16_t tag)
{
    switch (tag) {
    case 256:
        return &f.width;
    case 257:
        return &f.height;
    case 258:
        return &f.bitsPerSample;
    case 274:
        return &f.orientation;
    case 277:
        return &f.samplesPerPixel;
    case 296:
        return &f.resolutionUnit;
    default:
        return nullptr;
    }
}

// Reads the value of an entry the fields hold; false, ending the walk, once the file's budget
// does not cover the read.
bool take(ImageFields &f, const IfdReader &r, const Entry &e)
{
    std::optional<std::uint64_t> *integer = integerField(f, e.tag);
    if (!integer && e.tag != 282)
        return true;
    if (!r.affordable(e))
        return false;
    if (integer)
        *integer = r.unsignedValue(e);
    else
        f.xResolution = r.realValue(e);
    return true;
}

// Calls @p fn with the entries of the IFD at @p ifdPos until it returns false. False when the
// entry table is not all inside the file or the IFD has no entries.
template <class Fn>
bool forEachEntry(const Source &src, const Header &header, std::uint64_t ifdPos, Fn &&fn)
{
    std::optional<std::uint64_t> count;
    if (header.big)
        count = src.u64(ifdPos, header.endian);
    else if (auto c = src.u16(ifdPos, header.endian))
        count = *c;
    if (!count || *count == 0)
        return false;
    const std::uint64_t entrySize = header.big ? 20 : 12;
    const std::uint64_t first = ifdPos + (header.big ? 8 : 2);
    const std::uint64_t n = *count < MaxEntriesRead ? *count : MaxEntriesRead;
    if (first > src.size() || n * entrySize > src.size() - first)
        return false;
    const IfdReader reader(src, header);
    for (std::uint64_t i = 0; i < n && src.spendStructureBytes(entrySize); ++i) {
        const auto e = reader.entry(first + i * entrySize);
        if (e && !fn(*e))
            break;
    }
    return true;
}

} // namespace

std::optional<Header> readHeader(const Source &src, std::uint64_t base, bool rawVariants)
{
    std::uint8_t b[16];
    if (!src.read(base, b, 8))
        return std::nullopt;
    Header h;
    h.base = base;
    if (b[0] == 'I' && b[1] == 'I')
        h.endian = Endian::Little;
    else if (b[0] == 'M' && b[1] == 'M')
        h.endian = Endian::Big;
    else
        return std::nullopt;
    const bool little = h.endian == Endian::Little;
    const std::uint16_t version = little ? le16(b + 2) : be16(b + 2);
    const bool rawVersion = version == 0x55 || version == 0x4f52 || version == 0x5352;
    if (version == 42 || (rawVariants && rawVersion)) {
        h.rw2 = version == 0x55;
        h.firstIfd = base + (little ? le32(b + 4) : be32(b + 4));
        return h;
    }
    if (version != 43 || !src.read(base + 8, b + 8, 8))
        return std::nullopt;
    // BigTIFF: offset size 8, a reserved zero, then the 8-byte IFD offset.
    if ((little ? le16(b + 4) : be16(b + 4)) != 8 || (little ? le16(b + 6) : be16(b + 6)) != 0)
        return std::nullopt;
    const auto first = src.u64(base + 8, h.endian);
    if (!first || *first > src.size())
        return std::nullopt;
    h.big = true;
    h.firstIfd = base + *first;
    return h;
}

std::optional<ImageFields> readIfd(const Source &src, const Header &header, std::uint64_t ifdPos)
{
    const IfdReader reader(src, header);
    ImageFields fields;
    const bool read =
        forEachEntry(src, header, ifdPos, [&](const Entry &e) { return take(fields, reader, e); });
    if (!read)
        return std::nullopt;
    return fields;
}

std::optional<EntryValues> findEntry(const Source &src, const Header &header, std::uint64_t ifdPos,
                                     std::uint16_t tag)
{
    std::optional<EntryValues> found;
    forEachEntry(src, header, ifdPos, [&](const Entry &e) {
        if (e.tag == tag)
            found = EntryValues{e.type, e.count, e.valuePos};
        return !found;
    });
    return found;
}

int dpiOf(const ImageFields &fields)
{
    if (!fields.xResolution)
        return 0;
    switch (fields.resolutionUnit.value_or(2)) {
    case 2:
        return roundDpi(*fields.xResolution);
    case 3:
        return roundDpi(*fields.xResolution * 2.54);
    default:
        return 0;
    }
}

int orientationOf(const ImageFields &fields)
{
    const std::uint64_t value = fields.orientation.value_or(0);
    return value >= 1 && value <= 8 ? int(value) : 0;
}

std::optional<ImageFields> readIfd0(const Source &src, std::uint64_t base)
{
    const auto header = readHeader(src, base, true);
    if (!header)
        return std::nullopt;
    return readIfd(src, *header, header->firstIfd);
}

std::optional<int> readIfd0Dpi(const Source &src, std::uint64_t base)
{
    const auto fields = readIfd0(src, base);
    if (!fields)
        return std::nullopt;
    return dpiOf(*fields);
}

} // namespace quarrow::imageinfo::tiff
