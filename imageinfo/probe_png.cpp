#include "pngprofile.h"
#include "probes.h"
#include "tiff.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t JngSignature[8] = {0x8b, 'J', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Chunks before the image data are few.
constexpr int MaxChunksBeforeData = 1024;
constexpr std::uint32_t MaxChunkLength = 0x7fffffff;
// Where an eXIf after the image data is looked for: the end of the file, before IEND.
constexpr std::uint64_t TailBytes = 64 * 1024;
// Places tried for the last IDAT chunk, and chunks walked from it to IEND.
constexpr int MaxGuesses = 4;
constexpr int MaxChunksAfterData = 16;

constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

std::uint32_t crc32(const std::uint8_t *p, std::size_t n)
{
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i)
        c = CrcTable[(c ^ p[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

bool isType(const std::uint8_t *chunk, const char *type)
{
    return std::memcmp(chunk + 4, type, 4) == 0;
}

bool isTextChunk(const std::uint8_t *chunk)
{
    return isType(chunk, "tEXt") || isType(chunk, "zTXt") || isType(chunk, "iTXt");
}

/** Samples per pixel of a colour type, 0 when the type and depth do not go together. */
int samplesFor(int colourType, int depth)
{
    const bool eightOr16 = depth == 8 || depth == 16;
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || eightOr16 ? 1 : 0;
    case 2:
        return eightOr16 ? 3 : 0;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? 1 : 0;
    case 4:
        return eightOr16 ? 2 : 0;
    case 6:
        return eightOr16 ? 4 : 0;
    default:
        return 0;
    }
}

/** What the chunks before the image data add to the header. */
struct Ancillary
{
    int dpi = 0;         ///< from pHYs, when in metres
    int orientation = 0; ///< from the first eXIf
    bool exifSeen = false;
    std::optional<int> profileOrientation;  ///< from the first EXIF kept as a text chunk
    std::optional<std::uint64_t> imageData; ///< file offset of the first IDAT chunk
};

void readPhys(const Source &src, std::uint64_t data, std::uint32_t length, Ancillary &a)
{
    std::uint8_t phys[9];
    if (length == sizeof phys && src.read(data, phys, sizeof phys) && phys[8] == 1)
        a.dpi = roundDpi(be32(phys) * 0.0254);
}

// Only the first eXIf counts, as the format allows one: a file of a thousand eXIf chunks
// pointing at one huge IFD costs one read of it.
void readExif(const Source &src, std::uint64_t data, Ancillary &a)
{
    a.exifSeen = true;
    if (auto fields = tiff::readIfd0(src, data))
        a.orientation = tiff::orientationOf(*fields);
}

/**
 * pHYs and eXIf before the image data (IDAT, or JDAT in JNG); a file with too many chunks gives
 * up on them.
 */
Ancillary ancillary(const Source &src, std::uint64_t pos)
{
    Ancillary a;
    for (int i = 0; i < MaxChunksBeforeData; ++i) {
        std::uint8_t chunk[8];
        if (!src.read(pos, chunk, sizeof chunk))
            break;
        const std::uint32_t length = be32(chunk);
        if (isType(chunk, "IDAT"))
            a.imageData = pos;
        if (length > MaxChunkLength || isType(chunk, "IDAT") || isType(chunk, "JDAT") ||
            isType(chunk, "IEND"))
            break;
        if (isType(chunk, "pHYs"))
            readPhys(src, pos + 8, length, a);
        else if (isType(chunk, "eXIf") && !a.exifSeen)
            readExif(src, pos + 8, a);
        else if (isTextChunk(chunk) && !a.profileOrientation)
            a.profileOrientation = rawProfileOrientation(src, pos + 8, length,
                                                         reinterpret_cast<const char *>(chunk + 4));
        pos += 12 + std::uint64_t(length);
    }
    return a;
}

/** The length of the chunk at @p pos when it is of @p type. */
std::optional<std::uint32_t> chunkOfType(const Source &src, std::uint64_t pos, const char *type)
{
    std::uint8_t chunk[8];
    if (!src.read(pos, chunk, sizeof chunk) || !isType(chunk, type) || be32(chunk) > MaxChunkLength)
        return std::nullopt;
    return be32(chunk);
}

// Encoders write the image data in chunks of one size, the last one shorter: the last IDAT
// chunk starts a whole number of first chunks after the first. The guesses go back from the
// end a few chunks (the ones after the image data may be longer than a chunk of it).
std::optional<std::uint64_t> lastImageDataChunk(const Source &src, std::uint64_t first)
{
    const auto firstLength = chunkOfType(src, first, "IDAT");
    if (!firstLength)
        return std::nullopt;
    const std::uint64_t stride = 12 + std::uint64_t(*firstLength);
    std::uint64_t n = (src.size() - first) / stride;
    for (int guess = 0; guess < MaxGuesses; ++guess, --n) {
        if (chunkOfType(src, first + n * stride, "IDAT"))
            return first + n * stride;
        if (n == 0)
            break;
    }
    return std::nullopt;
}

// Walks the chunks from @p pos on to IEND, reading the first eXIf; false when the walk does
// not reach IEND or an eXIf within a few chunks.
bool readChunksAfterData(const Source &src, std::uint64_t pos, Ancillary &a)
{
    for (int i = 0; i < MaxChunksAfterData; ++i) {
        std::uint8_t chunk[8];
        if (!src.read(pos, chunk, sizeof chunk) || be32(chunk) > MaxChunkLength)
            return false;
        if (isType(chunk, "IEND"))
            return true;
        if (isType(chunk, "eXIf")) {
            readExif(src, pos + 8, a);
            return true;
        }
        pos += 12 + std::uint64_t(be32(chunk));
    }
    return false;
}

// An eXIf may also follow the image data. Walking there would step through every IDAT chunk,
// so the file's last TailBytes are read once instead, and the first whole eXIf chunk in them
// whose checksum holds is taken.
void readExifInTail(const Source &src, std::uint64_t imageData, Ancillary &a)
{
    const std::uint64_t begin = std::max(imageData, src.size() - std::min(src.size(), TailBytes));
    const std::size_t size = std::size_t(src.size() - begin);
    const auto tail = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!src.read(begin, tail.get(), size))
        return;
    const std::string_view text(reinterpret_cast<const char *>(tail.get()), size);
    for (std::size_t type = text.find("eXIf", 4); type != std::string_view::npos;
         type = text.find("eXIf", type + 1)) {
        const std::uint32_t length = be32(tail.get() + type - 4);
        if (length > size - type || size - type - length < 8)
            continue;
        if (crc32(tail.get() + type, 4 + std::size_t(length)) ==
            be32(tail.get() + type + 4 + length)) {
            readExif(src, begin + type + 4, a);
            return;
        }
    }
}

// The first eXIf after the image data: from the chunks after the last IDAT when the image
// data's chunks show where that lies (a read or two), else from the file's tail.
void readExifAfterData(const Source &src, std::uint64_t imageData, Ancillary &a)
{
    const auto last = lastImageDataChunk(src, imageData);
    if (!last || !readChunksAfterData(src, *last, a))
        readExifInTail(src, imageData, a);
}

} // namespace

ProbeResult probePngAt(const Source &src, std::uint64_t base)
{
    std::uint8_t sig[8];
    if (!src.read(base, sig, 8) || std::memcmp(sig, Signature, 8) != 0)
        return std::nullopt;
    // length, "IHDR", 13 bytes of fields, CRC
    std::uint8_t ihdr[25];
    std::uint64_t pos = base + 8;
    if (!src.read(pos, ihdr, 8))
        return unreadable();
    if (isType(ihdr, "CgBI")) { // a chunk some phone tools put before IHDR
        pos += 12 + std::uint64_t(be32(ihdr));
        if (!src.read(pos, ihdr, 8))
            return unreadable();
    }
    if (be32(ihdr) != 13 || !isType(ihdr, "IHDR") || !src.read(pos, ihdr, sizeof ihdr))
        return unreadable();
    if (crc32(ihdr + 4, 17) != be32(ihdr + 21))
        return unreadable();
    const std::uint32_t width = be32(ihdr + 8);
    const std::uint32_t height = be32(ihdr + 12);
    const int depth = ihdr[16];
    const int samples = samplesFor(ihdr[17], depth);
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension || samples == 0)
        return unreadableBySize(width, height);
    Ancillary a = ancillary(src, pos + sizeof ihdr);
    // The end of the file is that of a PNG file only, not of a stream inside an icon.
    if (base == 0 && !a.exifSeen && a.imageData)
        readExifAfterData(src, *a.imageData, a);
    auto props = readable(int(width), int(height), depth, samples, a.dpi);
    // An eXIf chunk, wherever it lies, wins over EXIF kept in text.
    props.orientation = a.exifSeen ? a.orientation : a.profileOrientation.value_or(0);
    return props;
}

ProbeResult probePng(const Source &src)
{
    return probePngAt(src, 0);
}

// JNG: PNG's chunks around a JPEG image. JHDR holds the size, the colour type (8 grey, 10
// colour, 12 and 14 the same with alpha) and the JPEG's sample depth: 8, 12, or 20 for an
// 8-bit image with a 12-bit one beside it, of which viewers show the 8-bit one.
ProbeResult probeJng(const Source &src)
{
    // signature, then length, "JHDR", 16 bytes of fields, CRC
    std::uint8_t h[36];
    if (!src.read(0, h, 8) || std::memcmp(h, JngSignature, 8) != 0)
        return std::nullopt;
    if (!src.read(0, h, sizeof h) || be32(h + 8) != 16 || !isType(h + 8, "JHDR") ||
        crc32(h + 12, 20) != be32(h + 32))
        return unreadable();
    const std::uint32_t width = be32(h + 16), height = be32(h + 20);
    const int colourType = h[24], depth = h[25];
    const bool alpha = colourType == 12 || colourType == 14;
    const int colours = colourType == 8 || colourType == 12    ? 1
                        : colourType == 10 || colourType == 14 ? 3
                                                               : 0;
    const bool depthOk = depth == 8 || depth == 12 || depth == 20;
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension ||
        colours == 0 || !depthOk)
        return unreadableBySize(width, height);
    const Ancillary a = ancillary(src, sizeof h);
    return readable(int(width), int(height), depth == 12 ? 12 : 8, colours + (alpha ? 1 : 0),
                    a.dpi);
}

} // namespace quarrow::imageinfo
