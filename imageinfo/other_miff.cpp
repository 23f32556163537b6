#include "other_formats.h"

#include "asciicase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace quarrow::imageinfo {

namespace {

constexpr std::size_t MaxHeader = 64 * 1024;

/** The header fields that decide the properties, with the general decoder's defaults. */
struct MiffHeader
{
    bool id = false; ///< "id=ImageMagick" seen
    std::uint64_t columns = 0, rows = 0, depth = 8, colors = 0;
    bool pseudoClass = false, matte = false, otherAlpha = false;
    std::string colorspace, type; ///< normalized
    double xResolution = 0;
    enum class Units
    {
        Undefined,
        Inch,
        Centimeter
    } units = Units::Undefined;
};

enum class Scan
{
    Complete,
    Cut, ///< the bytes ended before the header did
    Broken
};

// Option values compare without case, '-' or '_': "pixels-per-inch" is "PixelsPerInch".
std::string normalized(std::string_view value)
{
    std::string out;
    for (char c : value) {
        if (c != '-' && c != '_')
            out += AsciiLower(c);
    }
    return out;
}

// The leading digits of @p value, saturated; 0 when there are none.
std::uint64_t leadingNumber(std::string_view value)
{
    std::uint64_t n = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error == std::errc::result_out_of_range)
        return UINT64_MAX;
    return error == std::errc() ? n : 0;
}

double leadingReal(std::string_view value)
{
    double x = 0;
    std::from_chars(value.data(), value.data() + value.size(), x);
    return x;
}

void apply(std::string_view key, std::string_view value, MiffHeader &h)
{
    const std::string k = normalized(key), v = normalized(value);
    if (k == "id")
        h.id = v == "imagemagick";
    else if (k == "columns")
        h.columns = leadingNumber(value);
    else if (k == "rows")
        h.rows = leadingNumber(value);
    else if (k == "depth")
        h.depth = leadingNumber(value);
    else if (k == "colors")
        h.colors = leadingNumber(value);
    else if (k == "class" && (v == "pseudoclass" || v == "directclass"))
        h.pseudoClass = v == "pseudoclass";
    else if (k == "colorspace")
        h.colorspace = v;
    else if (k == "type")
        h.type = v;
    else if (k == "matte" && (v == "true" || v == "1" || v == "false" || v == "0"))
        h.matte = v == "true" || v == "1";
    else if (k == "alphatrait")
        h.otherAlpha = v != "undefined";
    else if (k == "resolution")
        h.xResolution = leadingReal(value);
    else if (k == "units" && v == "pixelsperinch")
        h.units = MiffHeader::Units::Inch;
    else if (k == "units" && v == "pixelspercentimeter")
        h.units = MiffHeader::Units::Centimeter;
    else if (k == "units" && v == "undefined")
        h.units = MiffHeader::Units::Undefined;
}

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

/** Whitespace-separated key=value pairs, a value or a comment in braces, up to ':' and 0x1A. */
class HeaderText
{
public:
    explicit HeaderText(std::string_view text) : m_text(text) {}

    Scan scan(MiffHeader &h)
    {
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size())
                return Scan::Cut;
            if (m_text[m_pos] == ':')
                return end();
            if (m_text[m_pos] == '{') {
                if (!braced())
                    return Scan::Cut;
                continue;
            }
            const std::string_view key = upTo([](char c) { return c == '=' || isSpace(c); });
            if (m_pos >= m_text.size())
                return Scan::Cut;
            if (m_text[m_pos] != '=')
                continue;
            ++m_pos;
            skipSpace();
            const bool inBraces = m_pos < m_text.size() && m_text[m_pos] == '{';
            const auto value = inBraces ? braced() : upTo(isSpace);
            if (!value)
                return Scan::Cut;
            apply(key, *value, h);
        }
    }

private:
    Scan end() const
    {
        if (m_pos + 1 >= m_text.size())
            return Scan::Cut;
        return m_text[m_pos + 1] == '\x1a' ? Scan::Complete : Scan::Broken;
    }

    void skipSpace()
    {
        while (m_pos < m_text.size() && isSpace(m_text[m_pos]))
            ++m_pos;
    }

    template <typename Stop> std::string_view upTo(Stop stop)
    {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !stop(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    /** The text between '{' at the position and its '}'; nullopt when the '}' is missing. */
    std::optional<std::string_view> braced()
    {
        ++m_pos;
        const std::string_view inside = upTo([](char c) { return c == '}'; });
        if (m_pos++ >= m_text.size())
            return std::nullopt;
        return inside;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

int samplesOf(const MiffHeader &h)
{
    const bool grayType =
        h.type == "grayscale" || h.type == "grayscalealpha" || h.type == "grayscalematte";
    const int colour = h.colorspace == "cmyk" ? 4 : h.colorspace == "gray" || grayType ? 1 : 3;
    return colour + (h.matte ? 1 : 0);
}

// Bits per sample as ImageMagick keeps them: stored in whole bytes, so 12 bits read as 16.
int storedBits(std::uint64_t depth)
{
    for (int bits : {8, 16, 32})
        if (depth <= std::uint64_t(bits))
            return bits;
    return 64;
}

ProbeResult propertiesOf(const MiffHeader &h)
{
    if (!h.id)
        return unreadable();
    if (h.columns == 0 || h.rows == 0 || h.columns > MaxDimension || h.rows > MaxDimension)
        return unreadableBySize(h.columns, h.rows);
    if (h.depth == 0 || h.depth > 64)
        return unreadable();
    // An alpha channel named the newer way, or a palette without a colour count, is left to
    // the general decoder, which reads them its own way.
    if (h.otherAlpha || (h.pseudoClass && (h.colors == 0 || h.colors > 65536)))
        return std::nullopt;
    double dpi = 0;
    if (h.units == MiffHeader::Units::Inch)
        dpi = h.xResolution;
    else if (h.units == MiffHeader::Units::Centimeter)
        dpi = h.xResolution * 2.54;
    const int w = int(h.columns), ht = int(h.rows);
    if (h.type == "bilevel")
        return readable(w, ht, 1, 1, roundDpi(dpi));
    const int samples = samplesOf(h);
    // A palette image of colours stores an index as wide as its colour count needs.
    if (h.pseudoClass && samples >= 3) {
        const int bits = h.colors > 1 ? int(std::ceil(std::log2(double(h.colors)))) : 1;
        return readable(w, ht, bits, 1, roundDpi(dpi));
    }
    return readable(w, ht, storedBits(h.depth), samples, roundDpi(dpi));
}

} // namespace

ProbeResult probeMiff(const Source &src)
{
    const auto head = src.head();
    const std::string_view text(reinterpret_cast<const char *>(head.data()), head.size());
    if (!text.starts_with("id=ImageMagick") && !text.starts_with("Id=ImageMagick"))
        return std::nullopt;
    MiffHeader h;
    Scan result = HeaderText(text).scan(h);
    if (result == Scan::Cut && src.size() > head.size()) {
        std::vector<char> more(std::min<std::uint64_t>(src.size(), MaxHeader));
        if (!src.read(0, more.data(), more.size()))
            return unreadable();
        h = MiffHeader{};
        result = HeaderText(std::string_view(more.data(), more.size())).scan(h);
        // A header longer than this (a long comment or label) is left to the general decoder.
        if (result == Scan::Cut && src.size() > MaxHeader)
            return std::nullopt;
    }
    if (result != Scan::Complete)
        return unreadable();
    return propertiesOf(h);
}

} // namespace quarrow::imageinfo
