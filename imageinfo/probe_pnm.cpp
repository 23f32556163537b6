#include "probes.h"

#include <cstring>
#include <string>
#include <string_view>

namespace quarrow::imageinfo {

namespace {

// Headers are short; one with more comment than this is not worth reading.
constexpr std::size_t MaxHeader = 64 * 1024;

/** Reads the whitespace- and comment-separated tokens of a PNM header. */
class Tokens
{
public:
    explicit Tokens(const Source &src) : m_src(src) {}

    /** The next decimal number; nullopt at the end, on a non-digit or above @p max. */
    std::optional<std::uint32_t> number(std::uint32_t max)
    {
        m_aboveMax = false;
        if (!skipSpace())
            return std::nullopt;
        std::uint64_t value = 0;
        int digits = 0;
        for (auto c = peek(); c && *c >= '0' && *c <= '9'; c = peek()) {
            value = value * 10 + (*c - '0');
            m_aboveMax = value > max;
            if (m_aboveMax)
                return std::nullopt;
            ++m_pos;
            ++digits;
        }
        return digits ? std::optional<std::uint32_t>(std::uint32_t(value)) : std::nullopt;
    }

    /** Whether the last number() failed on a value above its maximum. */
    bool aboveMax() const { return m_aboveMax; }

    /** The next word (letters, digits and '_'), at most 32 characters. */
    std::string_view word()
    {
        m_word.clear();
        if (!skipSpace())
            return {};
        for (auto c = peek(); c && !isSpace(*c) && *c != '#' && m_word.size() < 32; c = peek()) {
            m_word.push_back(char(*c));
            ++m_pos;
        }
        return m_word;
    }

private:
    static bool isSpace(std::uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

    std::optional<std::uint8_t> peek() const
    {
        return m_pos < MaxHeader ? m_src.u8(m_pos) : std::nullopt;
    }

    // Skips blanks and '#' comments (to the end of the line); false when the header ends.
    bool skipSpace()
    {
        for (auto c = peek(); c; c = peek()) {
            if (*c == '#') {
                while ((c = peek()) && *c != '\n' && *c != '\r')
                    ++m_pos;
            } else if (isSpace(*c)) {
                ++m_pos;
            } else {
                return true;
            }
        }
        return false;
    }

    const Source &m_src;
    std::uint64_t m_pos = 2;
    std::string m_word;
    bool m_aboveMax = false;
};

ImageProperties make(std::uint32_t w, std::uint32_t h, int bits, int samples)
{
    if (w == 0 || h == 0)
        return unreadable();
    return readable(int(w), int(h), bits, samples);
}

int bitsFor(std::uint32_t maxval)
{
    return maxval > 255 ? 16 : 8;
}

// PAM: "KEY value" lines up to ENDHDR, in any order.
ImageProperties readPam(Tokens &t)
{
    std::uint32_t w = 0, h = 0, depth = 0, maxval = 0;
    for (int line = 0; line < 1000; ++line) {
        const std::string key(t.word());
        if (key.empty())
            return unreadable();
        if (key == "ENDHDR")
            break;
        if (key == "TUPLTYPE") {
            t.word();
            continue;
        }
        std::uint32_t *field = key == "WIDTH"    ? &w
                               : key == "HEIGHT" ? &h
                               : key == "DEPTH"  ? &depth
                               : key == "MAXVAL" ? &maxval
                                                 : nullptr;
        const auto v = field ? t.number(field == &maxval ? 65535 : MaxDimension) : std::nullopt;
        if (!v)
            return (field == &w || field == &h) && t.aboveMax() ? unreadable(Unreadable::TooLarge)
                                                                : unreadable();
        *field = *v;
    }
    if (depth == 0 || depth > 16 || maxval == 0)
        return unreadable();
    return make(w, h, maxval == 1 ? 1 : bitsFor(maxval), int(depth));
}

} // namespace

ProbeResult probePnm(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 3 || head[0] != 'P' || head[1] < '1' || head[1] > '7')
        return std::nullopt;
    const std::uint8_t c = head[2];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '#')
        return std::nullopt;
    const char kind = char(head[1]);
    Tokens t(src);
    if (kind == '7')
        return readPam(t);
    const auto w = t.number(MaxDimension);
    const auto h = w ? t.number(MaxDimension) : std::nullopt;
    if (!h)
        return unreadable(t.aboveMax() ? Unreadable::TooLarge : Unreadable::Damaged);
    if (kind == '1' || kind == '4')
        return make(*w, *h, 1, 1);
    const auto maxval = t.number(65535);
    if (!maxval || *maxval == 0)
        return unreadable();
    return make(*w, *h, bitsFor(*maxval), kind == '2' || kind == '5' ? 1 : 3);
}

} // namespace quarrow::imageinfo
