#pragma once

#include "source.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quarrow::imageinfo {

/** The most bytes of an SVG document (after inflating a compressed one) a probe looks at. */
inline constexpr std::size_t SvgTextLimit = 256 * 1024;

/** The start of a document as one byte a character. */
struct SvgText
{
    /** ASCII characters as they are; any other character as 0x80. */
    std::string text;
    /** False when the document goes on past the bytes read. */
    bool complete = false;
};

/**
 * The first @p limit bytes of the markup document in @p src, gzip-compressed or not, as text:
 * a UTF-8 byte-order mark dropped, a UTF-16 document (by its mark or its first '<') narrowed.
 * nullopt when the content cannot be such a document: it does not start with '<' after the
 * mark and any whitespace. Never reads more of the file than the limit needs (at most four
 * times the limit from a compressed file, so padding in the stream cannot hold it).
 */
std::optional<SvgText> readSvgText(const Source &src, std::size_t limit);

} // namespace quarrow::imageinfo
