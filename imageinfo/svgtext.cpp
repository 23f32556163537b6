/*
 * Reads the start of a possible SVG document into a string that can be scanned byte by byte.
 * readSvgText() first looks at the head's first bytes, then takes the text through inflated() or
 * plain(), drops a byte-order mark or narrows UTF-16, and last checks that markup begins. The
 * limit counts bytes before narrowing, so a UTF-16 document gives at most half as many characters.
 */
#include "svgtext.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace quarrow::imageinfo {

namespace {

constexpr std::size_t InputChunk = 16 * 1024;

enum class Encoding
{
    Bytes,
    Utf16Le,
    Utf16Be
};

bool isGzip(std::span<const std::uint8_t> head)
{
    // The third byte is the compression method; 8 is deflate, the one zlib inflates.
    return head.size() >= 3 && head[0] == 0x1f && head[1] == 0x8b && head[2] == 8;
}

/** The first @p limit bytes the gzip stream in @p src inflates to; nullopt when none. */
std::optional<SvgText> inflated(const Source &src, std::size_t limit)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper instead of its own.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    SvgText out{std::string(limit, '\0'), true};
    stream.next_out = reinterpret_cast<Bytef *>(out.text.data());
    stream.avail_out = uInt(limit);
    const std::uint64_t maxInput = std::min<std::uint64_t>(src.size(), 4 * std::uint64_t(limit));
    std::uint8_t in[InputChunk];
    std::uint64_t offset = 0;
    int status = Z_OK;
    while (stream.avail_out > 0) {
        if (stream.avail_in == 0) {
            const std::size_t n =
                std::size_t(std::min<std::uint64_t>(InputChunk, maxInput - offset));
            // With no input left or a failed read, the text inflated so far is kept.
            if (n == 0 || !src.read(offset, in, n))
                break;
            offset += n;
            stream.next_in = in;
            stream.avail_in = uInt(n);
        }
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK)
            break;
    }
    // Whole unless the output filled, or input was left unread, before the stream ended.
    out.complete = status != Z_OK || (stream.avail_out > 0 && offset == src.size());
    // avail_out counts the bytes not filled, so this cuts off the unused zeros the string was made
    // with.
    out.text.resize(limit - stream.avail_out);
    inflateEnd(&stream);
    if (out.text.empty())
        return std::nullopt;
    return out;
}

std::optional<SvgText> plain(const Source &src, std::size_t limit)
{
    const auto head = src.head();
    // The head is already in memory, so no read is needed when it holds the whole file or all the
    // limit asks for.
    if (limit <= head.size() || src.size() <= head.size()) {
        const std::size_t n = std::min(limit, head.size());
        return SvgText{std::string(reinterpret_cast<const char *>(head.data()), n),
                       src.size() <= n};
    }
    const std::size_t n = std::size_t(std::min<std::uint64_t>(limit, src.size()));
    SvgText out{std::string(n, '\0'), src.size() <= n};
    if (!src.read(0, out.text.data(), n))
        return std::nullopt;
    return out;
}

/** How the text is encoded, and the length of its byte-order mark. */
std::pair<Encoding, std::size_t> encodingOf(std::string_view bytes)
{
    if (bytes.starts_with("\xef\xbb\xbf"))
        return {Encoding::Bytes, 3};
    if (bytes.starts_with("\xff\xfe"))
        return {Encoding::Utf16Le, 2};
    if (bytes.starts_with("\xfe\xff"))
        return {Encoding::Utf16Be, 2};
    // The length is given because a literal with a zero byte would otherwise end there.
    if (bytes.starts_with(std::string_view("<\0", 2)))
        return {Encoding::Utf16Le, 0};
    if (bytes.starts_with(std::string_view("\0<", 2)))
        return {Encoding::Utf16Be, 0};
    return {Encoding::Bytes, 0};
}

std::string narrowed(std::string_view bytes, Encoding encoding)
{
    std::string out;
    out.reserve(bytes.size() / 2);
    const std::size_t low = encoding == Encoding::Utf16Le ? 0 : 1;
    // Little-endian 3C 00 gives 0x3C, '<'; E9 00 gives 0xE9 and so 0x80. A surrogate pair becomes
    // two 0x80, and an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit =
            std::uint16_t(std::uint8_t(bytes[i + low]) | std::uint8_t(bytes[i + 1 - low]) << 8);
        out += unit < 0x80 ? char(unit) : '\x80';
    }
    return out;
}

bool startsAsMarkup(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '<';
}

/** Whether the first byte can begin a document, a byte-order mark or a gzip stream. */
bool mayBeDocument(std::span<const std::uint8_t> head)
{
    if (head.empty())
        return false;
    switch (head[0]) {
    case '<':
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case 0xef:
    case 0xff:
    case 0xfe:
    case 0x1f:
        return true;
    // A leading zero byte fits only big-endian UTF-16 without a mark, whose first '<' is 00 3C.
    case 0:
        return head.size() > 1 && head[1] == '<';
    default:
        return false;
    }
}

} // namespace

std::optional<SvgText> readSvgText(const Source &src, std::size_t limit)
{
    // Comes first so that content turned away here costs no buffer of limit bytes.
    if (!mayBeDocument(src.head()))
        return std::nullopt;
    std::optional<SvgText> raw = isGzip(src.head()) ? inflated(src, limit) : plain(src, limit);
    if (!raw)
        return std::nullopt;
    const auto [encoding, mark] = encodingOf(raw->text);
    if (encoding == Encoding::Bytes)
        raw->text.erase(0, mark);
    else
        raw->text = narrowed(std::string_view(raw->text).substr(mark), encoding);
    // Tested on the final text, so one test serves every encoding and compressed input too.
    if (!startsAsMarkup(raw->text))
        return std::nullopt;
    return raw;
}

} // namespace quarrow::imageinfo
