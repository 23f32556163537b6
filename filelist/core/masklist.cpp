/*
 * Parses a ";"-separated list of wildcard masks once and then tests many names against it. The
 * constructor turns each piece into a sequence of tokens, and a name matches when one sequence
 * covers it completely. Both match methods share a template matcher and differ in how they present
 * characters: ASCII bytes and plain UTF-16 are read in place, and only names with surrogate pairs
 * are expanded to code points.
 */
#include "masklist.h"

#include "filename.h"

#include <algorithm>

namespace quarrow {

namespace {

char32_t foldAscii(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
}

char32_t upperAscii(char32_t c)
{
    return (c >= U'a' && c <= U'z') ? c - (U'a' - U'A') : c;
}

// Code points of a string; a lone surrogate (an undecodable byte of a file name) stays one
// character of its own, so "?" still matches it.
std::u32string codePoints(QStringView text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

char32_t codePoint(char32_t c)
{
    return c;
}

char32_t codePoint(QChar c)
{
    return c.unicode();
}

char32_t codePoint(char c)
{
    // A plain char may be signed; the cast keeps the value from being extended into a huge code
    // point.
    return static_cast<unsigned char>(c);
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The vector holds inclusive bounds in pairs: first, last, first, last. A single character is
// stored as a pair of equal bounds.
bool inRanges(const std::vector<char32_t> &ranges, char32_t c)
{
    for (size_t i = 0; i + 1 < ranges.size(); i += 2) {
        if (c >= ranges[i] && c <= ranges[i + 1])
            return true;
    }
    return false;
}

} // namespace

MaskList::MaskList(QStringView maskList) : m_text(maskList.toString())
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype sep = maskList.indexOf(u';', start);
        const QStringView piece = sep < 0 ? maskList.mid(start) : maskList.mid(start, sep - start);
        Mask mask;
        if (!piece.isEmpty() && parseMask(piece, mask)) {
            // Only a mask that is a lone run of stars sets this shortcut. "*.*" does not, as it
            // still requires a dot in the name.
            m_matchesAll = m_matchesAll || (mask.size() == 1 && mask[0].kind == Token::AnyRun);
            m_masks.push_back(std::move(mask));
        }
        if (sep < 0)
            break;
        start = sep + 1;
    }
}

// Returns false for a set without "]"; the constructor then drops that piece and keeps the others.
bool MaskList::parseMask(QStringView piece, Mask &mask)
{
    const std::u32string chars = codePoints(piece);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'*') {
            // Neighbouring stars collapse into one token, so "**" is parsed like "*".
            if (mask.empty() || mask.back().kind != Token::AnyRun)
                mask.push_back(Token{Token::AnyRun, false, 0, {}});
        } else if (c == U'?') {
            mask.push_back(Token{Token::AnyOne, false, 0, {}});
        } else if (c == U'[') {
            Token set{Token::Set, false, 0, {}};
            size_t j = i + 1;
            if (j < chars.size() && chars[j] == U'!') {
                set.negated = true;
                ++j;
            }
            for (; j < chars.size() && chars[j] != U']'; ++j) {
                char32_t from = chars[j];
                char32_t to = from;
                // "[a-c]" gives one range, but in "[a-]" the "]" closes the set, so "a" and "-"
                // are taken as two single characters.
                if (j + 2 < chars.size() && chars[j + 1] == U'-' && chars[j + 2] != U']') {
                    to = chars[j + 2];
                    j += 2;
                }
                set.set.push_back(from);
                set.set.push_back(to);
            }
            if (j >= chars.size())
                return false; // unclosed set
            mask.push_back(std::move(set));
            i = j;
        } else {
            mask.push_back(Token{Token::Literal, false, foldAscii(c), {}});
        }
    }
    return true;
}

// @p name is any sequence whose elements convert to one code point each.
template <class Name> bool MaskList::matchOne(const Mask &mask, const Name &name)
{
    // Greedy match with back-tracking to the last "*" only: linear enough for masks of
    // single-character tokens, and never exponential.
    size_t t = 0;
    size_t n = 0;
    size_t starToken = size_t(-1);
    size_t starName = 0;
    while (n < size_t(name.size())) {
        if (t < mask.size()) {
            const Token &tok = mask[t];
            const char32_t c = codePoint(name[n]);
            bool ok = false;
            switch (tok.kind) {
            case Token::AnyRun:
                // Lets the star match nothing at first and remembers where to resume if that
                // fails.
                starToken = t++;
                starName = n;
                continue;
            case Token::AnyOne:
                ok = true;
                break;
            case Token::Literal:
                ok = foldAscii(c) == tok.ch;
                break;
            case Token::Set:
                // Ranges are stored as written, so the character is tried as it is and in both
                // cases: "b" is found in "[A-C]" through its upper-case form.
                ok = inRanges(tok.set, c) || inRanges(tok.set, foldAscii(c)) ||
                     inRanges(tok.set, upperAscii(c));
                ok = ok != tok.negated;
                break;
            }
            if (ok) {
                ++t;
                ++n;
                continue;
            }
        }
        if (starToken == size_t(-1))
            return false;
        // Lets the last star take one more character and retries the tokens after it. With "*.gif"
        // and "a.b.gif" the first dot matches but "b" is not "g", so the star grows until it
        // covers "a.b".
        t = starToken + 1;
        n = ++starName;
    }
    // The name is used up; stars left over may match nothing, but any other token means failure.
    while (t < mask.size() && mask[t].kind == Token::AnyRun)
        ++t;
    return t == mask.size();
}

bool MaskList::matches(QStringView name) const
{
    // One test serves two cases: a list that takes everything returns true, and a list without
    // usable masks returns false.
    if (m_matchesAll || m_masks.empty())
        return m_matchesAll;
    // Most names hold no surrogate pair: then each UTF-16 unit is one character.
    const bool pairs =
        std::any_of(name.begin(), name.end(), [](QChar c) { return c.isHighSurrogate(); });
    const auto any = [&](const auto &chars) {
        return std::any_of(m_masks.begin(), m_masks.end(),
                           [&](const Mask &mask) { return matchOne(mask, chars); });
    };
    return pairs ? any(codePoints(name)) : any(name);
}

bool MaskList::matchesName(std::string_view name) const
{
    if (m_matchesAll || m_masks.empty())
        return m_matchesAll;
    // An ASCII name is its own text, one byte per character.
    if (!isAscii(name))
        return matches(DecodeFileName(name));
    return std::any_of(m_masks.begin(), m_masks.end(),
                       [&](const Mask &mask) { return matchOne(mask, name); });
}

bool MatchesMaskList(QStringView name, QStringView maskList)
{
    return MaskList(maskList).matches(name);
}

} // namespace quarrow
