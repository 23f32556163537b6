#include "other_formats.h"
#include "svglength.h"
#include "svgtext.h"

#include <optional>
#include <string_view>
#include <utility>

namespace quarrow::imageinfo {

namespace {

enum class Scan
{
    Root,   ///< the root element's start tag was read whole
    NotSvg, ///< not markup, or a root element of another name
    Cut,    ///< the text ended first
    Broken  ///< the root's start tag is not well-formed
};

enum class Look
{
    Yes,
    No,
    Cut
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool endsName(char c)
{
    return isSpace(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '[';
}

std::string_view localName(std::string_view name)
{
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

/**
 * The document's prolog (declaration, comments, processing instructions, a document type with
 * its internal subset, which is skipped and never expanded) and the start tag of its root.
 */
class Prolog
{
public:
    explicit Prolog(std::string_view text) : m_text(text) {}

    Scan scan(SvgRoot &root)
    {
        for (;;) {
            skipSpace();
            if (atEnd())
                return Scan::Cut;
            const Look item = skipPrologItem();
            if (item == Look::Cut)
                return Scan::Cut;
            if (item == Look::No)
                return rootElement(root);
        }
    }

    /** Whether the root, or the document type, named the document an svg one. */
    bool knownSvg() const { return m_rootSeen || m_svgDoctype; }

private:
    // Yes when an item of the prolog was read over, No when none starts here.
    Look skipPrologItem()
    {
        for (const auto &[open, close] : {std::pair{"<?", "?>"}, std::pair{"<!--", "-->"}}) {
            if (const Look look = lookingAt(open); look != Look::No)
                return look == Look::Yes && skipPast(std::string_view(open).size(), close)
                           ? Look::Yes
                           : Look::Cut;
        }
        const Look doctype = lookingAt("<!DOCTYPE");
        if (doctype != Look::Yes)
            return doctype;
        return skipDocumentType() ? Look::Yes : Look::Cut;
    }

    bool skipDocumentType()
    {
        m_pos += std::string_view("<!DOCTYPE").size();
        skipSpace();
        m_svgDoctype = localName(readName()) == "svg";
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == '>') {
                ++m_pos;
                return true;
            }
            if (c == '"' || c == '\'') {
                if (!skipQuoted())
                    return false;
            } else if (c == '[') {
                if (!skipInternalSubset())
                    return false;
            } else {
                ++m_pos;
            }
        }
        return false;
    }

    // Declarations, comments and processing instructions up to the closing ']', read over
    // and never interpreted: entities stay unexpanded, however they nest.
    bool skipInternalSubset()
    {
        ++m_pos;
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c == ']') {
                ++m_pos;
                return true;
            }
            bool skipped = true;
            if (c == '"' || c == '\'')
                skipped = skipQuoted();
            else if (lookingAt("<!--") == Look::Yes)
                skipped = skipPast(4, "-->");
            else if (lookingAt("<?") == Look::Yes)
                skipped = skipPast(2, "?>");
            else
                ++m_pos;
            if (!skipped)
                return false;
        }
        return false;
    }

    Scan rootElement(SvgRoot &root)
    {
        if (m_text[m_pos] != '<')
            return Scan::NotSvg;
        ++m_pos;
        const std::string_view name = readName();
        if (atEnd())
            return Scan::Cut;
        if (localName(name) != "svg")
            return Scan::NotSvg;
        m_rootSeen = true;
        for (;;) {
            const bool spaced = skipSpace();
            if (atEnd())
                return Scan::Cut;
            if (m_text[m_pos] == '>')
                return Scan::Root;
            if (m_text[m_pos] == '/') {
                if (++m_pos >= m_text.size())
                    return Scan::Cut;
                return m_text[m_pos] == '>' ? Scan::Root : Scan::Broken;
            }
            if (!spaced)
                return Scan::Broken;
            if (const std::optional<Scan> end = attribute(root))
                return *end;
        }
    }

    // Reads one attribute into @p root; nullopt when the tag goes on.
    std::optional<Scan> attribute(SvgRoot &root)
    {
        const std::string_view name = readName();
        skipSpace();
        if (atEnd())
            return Scan::Cut;
        if (name.empty() || m_text[m_pos] != '=')
            return Scan::Broken;
        ++m_pos;
        skipSpace();
        if (atEnd())
            return Scan::Cut;
        const char quote = m_text[m_pos];
        if (quote != '"' && quote != '\'')
            return Scan::Broken;
        const std::size_t end = m_text.find(quote, m_pos + 1);
        if (end == std::string_view::npos)
            return Scan::Cut;
        const std::string_view value = m_text.substr(m_pos + 1, end - m_pos - 1);
        m_pos = end + 1;
        if (value.find('<') != std::string_view::npos)
            return Scan::Broken;
        root.set(name, value);
        return std::nullopt;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

    Look lookingAt(std::string_view what) const
    {
        const std::string_view rest = m_text.substr(m_pos);
        if (rest.starts_with(what))
            return Look::Yes;
        return rest.size() < what.size() && what.starts_with(rest) ? Look::Cut : Look::No;
    }

    bool skipSpace()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && isSpace(m_text[m_pos]))
            ++m_pos;
        return m_pos > start;
    }

    // Past @p close, looked for after the @p openLength characters that opened the item.
    bool skipPast(std::size_t openLength, std::string_view close)
    {
        const std::size_t found = m_text.find(close, m_pos + openLength);
        m_pos = found == std::string_view::npos ? m_text.size() : found + close.size();
        return found != std::string_view::npos;
    }

    bool skipQuoted()
    {
        const std::size_t end = m_text.find(m_text[m_pos], m_pos + 1);
        m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
        return end != std::string_view::npos;
    }

    std::string_view readName()
    {
        const std::size_t start = m_pos;
        while (!atEnd() && !endsName(m_text[m_pos]))
            ++m_pos;
        return m_text.substr(start, m_pos - start);
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_rootSeen = false;
    bool m_svgDoctype = false;
};

/** What the text says: a size, not an svg document (nullopt), or unreadable, and why. */
ProbeResult judge(const SvgText &document, bool *needsMore)
{
    SvgRoot root;
    Prolog prolog(document.text);
    const Scan scan = prolog.scan(root);
    *needsMore = scan == Scan::Cut && !document.complete;
    switch (scan) {
    case Scan::Root:
        return svgSize(root);
    case Scan::NotSvg:
        return std::nullopt;
    case Scan::Broken:
        return unreadable();
    case Scan::Cut:
        break;
    }
    if (!prolog.knownSvg())
        return std::nullopt;
    return unreadable(document.complete ? Unreadable::Damaged : Unreadable::TooLarge);
}

} // namespace

ProbeResult probeSvg(const Source &src)
{
    // Nearly every document's root starts within the first few KiB.
    const std::optional<SvgText> start = readSvgText(src, Source::HeadSize);
    if (!start)
        return std::nullopt;
    bool needsMore = false;
    ProbeResult result = judge(*start, &needsMore);
    if (!needsMore)
        return result;
    const std::optional<SvgText> document = readSvgText(src, SvgTextLimit);
    return document ? judge(*document, &needsMore) : unreadable();
}

} // namespace quarrow::imageinfo
