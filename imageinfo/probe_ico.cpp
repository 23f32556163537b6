#include "probes.h"

namespace quarrow::imageinfo {

namespace {

constexpr std::uint64_t DirectoryEntry = 6; // after reserved, type and count
constexpr std::uint8_t PngSignatureStart = 0x89;

} // namespace

ProbeResult probeIco(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 6 + 16)
        return std::nullopt;
    const std::uint8_t *h = head.data();
    const std::uint16_t type = le16(h + 2);
    if (le16(h) != 0 || (type != 1 && type != 2) || le16(h + 4) == 0)
        return std::nullopt;
    const std::uint8_t *entry = h + DirectoryEntry;
    const std::uint32_t offset = le32(entry + 12);
    if (le32(entry + 8) == 0 || offset < DirectoryEntry + 16)
        return std::nullopt;
    // The signature is weak (a true-colour TGA starts the same way), so the first entry's
    // image must be a PNG stream or a bitmap header before the file counts as an icon.
    ProbeResult image =
        src.u8(offset) == PngSignatureStart ? probePngAt(src, offset) : readDibHeader(src, offset);
    if (!image)
        return std::nullopt;
    if (!image->valid)
        return unreadable();
    return readable(entry[0] == 0 ? 256 : entry[0], entry[1] == 0 ? 256 : entry[1],
                    image->bitsPerSample, image->samplesPerPixel);
}

} // namespace quarrow::imageinfo
