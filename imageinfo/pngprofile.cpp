#include "pngprofile.h"

#include "tiff.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace quarrow::imageinfo {

namespace {

// IFD0 comes first in the profile: its first 64 KiB are plenty, and twice that in hex.
constexpr std::size_t MaxProfileBytes = 64 * 1024;
constexpr std::size_t MaxText = 2 * MaxProfileBytes + 1024;
constexpr std::uint32_t MaxChunkData = 1024 * 1024;
constexpr std::size_t MaxKeyword = 79;

/** The text a zlib stream inflates to, at most MaxText bytes of it. */
std::string inflated(std::span<const std::uint8_t> stream)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    std::string out(MaxText, '\0');
    z.next_in = const_cast<Bytef *>(stream.data());
    z.avail_in = uInt(stream.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    while (z.avail_out > 0 && inflate(&z, Z_NO_FLUSH) == Z_OK) {
    }
    out.resize(out.size() - z.avail_out);
    inflateEnd(&z);
    return out;
}

/** The chunk's text after its keyword, inflated when the chunk says it is compressed. */
std::string chunkText(std::span<const std::uint8_t> rest, std::string_view type)
{
    const auto plain = [](std::span<const std::uint8_t> bytes) {
        return std::string(reinterpret_cast<const char *>(bytes.data()),
                           std::min(bytes.size(), MaxText));
    };
    if (type == "tEXt")
        return plain(rest);
    if (type == "zTXt")
        return rest.size() > 1 && rest[0] == 0 ? inflated(rest.subspan(1)) : std::string();
    // iTXt: compression flag and method, then a language tag and a translated keyword.
    if (rest.size() < 2)
        return {};
    const bool compressed = rest[0] == 1;
    std::size_t pos = 2;
    for (int field = 0; field < 2; ++field) {
        const auto end = std::find(rest.begin() + pos, rest.end(), 0);
        if (end == rest.end())
            return {};
        pos = std::size_t(end - rest.begin()) + 1;
    }
    return compressed ? inflated(rest.subspan(pos)) : plain(rest.subspan(pos));
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/** The profile's bytes: after the name line and the length, hex digits across lines. */
std::vector<std::uint8_t> profileBytes(std::string_view text)
{
    std::size_t pos = text.find_first_not_of("\n\r ");
    pos = pos == std::string_view::npos ? pos : text.find('\n', pos);
    if (pos == std::string_view::npos)
        return {};
    std::size_t declared = 0;
    pos = text.find_first_not_of(" \t", pos + 1);
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        declared = std::min(declared * 10 + std::size_t(text[pos] - '0'), MaxProfileBytes);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(declared);
    for (int high = -1; pos < text.size() && bytes.size() < declared; ++pos) {
        const int digit = hexDigit(text[pos]);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(std::uint8_t(high << 4 | digit));
            high = -1;
        }
    }
    return bytes;
}

} // namespace

std::optional<int> rawProfileOrientation(const Source &src, std::uint64_t data,
                                         std::uint32_t length, const char *type)
{
    // The keyword is read first, so the other text chunks cost one small read.
    std::uint8_t keyword[MaxKeyword + 1];
    const std::size_t keywordRead = std::min<std::size_t>(length, sizeof keyword);
    if (!src.read(data, keyword, keywordRead))
        return std::nullopt;
    const std::string_view name(reinterpret_cast<const char *>(keyword),
                                std::find(keyword, keyword + keywordRead, 0) - keyword);
    if (name.size() == keywordRead ||
        (name != "Raw profile type exif" && name != "Raw profile type APP1") ||
        length > MaxChunkData)
        return std::nullopt;
    std::vector<std::uint8_t> chunk(length);
    if (!src.read(data, chunk.data(), chunk.size()))
        return std::nullopt;
    const std::string text =
        chunkText(std::span(chunk).subspan(name.size() + 1), std::string_view(type, 4));
    std::vector<std::uint8_t> profile = profileBytes(text);
    const std::size_t skip =
        profile.size() >= 6 && std::memcmp(profile.data(), "Exif\0\0", 6) == 0 ? 6 : 0;
    const Source exif(std::span<const std::uint8_t>(profile).subspan(skip));
    const auto fields = tiff::readIfd0(exif, 0);
    return fields ? tiff::orientationOf(*fields) : 0;
}

} // namespace quarrow::imageinfo
