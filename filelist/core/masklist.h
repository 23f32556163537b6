#pragma once

#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace quarrow {

/**
 * A ';'-separated list of wildcard masks, parsed once and matched many times.
 *
 * Mask syntax: "*" matches any run of characters (none included, path separators included),
 * "?" exactly one character, "[abc]" one character of the set, "[a-z]" one of the range,
 * "[!...]" one character outside the set; every other character matches itself, the letters
 * a to z without regard to case. Only ";" separates masks; no white space is removed.
 * An empty piece, and a piece with an unclosed "[", match nothing.
 */
class MaskList
{
public:
    /** An empty list: matches nothing. */
    MaskList() = default;
    /** Parses @p maskList. */
    explicit MaskList(QStringView maskList);

    /** True when @p name matches at least one mask of the list. */
    bool matches(QStringView name) const;
    /** matches() for a name as the file system stores it (bytes, see DecodeFileName). */
    bool matchesName(std::string_view name) const;

    /** The text the list was built from. */
    const QString &text() const { return m_text; }

private:
    struct Token
    {
        enum Kind : quint8
        {
            Literal,
            AnyOne,
            AnyRun,
            Set
        };
        Kind kind;
        bool negated = false;
        char32_t ch = 0;           ///< Literal: the character, a-z already lower-cased
        std::vector<char32_t> set; ///< Set: pairs [from, to] of inclusive ranges
    };
    using Mask = std::vector<Token>;

    static bool parseMask(QStringView piece, Mask &mask);
    template <class Name> static bool matchOne(const Mask &mask, const Name &name);

    QString m_text;
    std::vector<Mask> m_masks;
    bool m_matchesAll = false; ///< one mask is "*" alone
};

/** True when @p name matches one of the masks of @p maskList (see MaskList). */
bool MatchesMaskList(QStringView name, QStringView maskList);

} // namespace quarrow
