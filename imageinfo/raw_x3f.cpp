/*
 * Finds the size of an X3F raw image by starting at the end of the file, where an offset leads to
 * the section directory. Directory entries lead to image sections, whose own headers give type and
 * dimensions, and the widest raw one supplies the result. readX3f() does not test the file
 * signature itself; probeX3f() does so first through isX3f().
 */
#include "raw_x3f.h"

#include "isobmff.h"

#include <cstring>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint32_t MaxSections = 1024;
constexpr std::uint32_t RawImageType = 3; // 2 marks the previews

struct Section
{
    std::uint32_t type, columns, rows;
};

// An image section header ("SECi"): version, type, format, columns, rows.
std::optional<Section> readImageSection(const Source &src, std::uint64_t offset)
{
    std::uint8_t b[24];
    if (!src.read(offset, b, sizeof b) || std::memcmp(b, "SECi", 4) != 0)
        return std::nullopt;
    return Section{le32(b + 8), le32(b + 16), le32(b + 20)};
}

} // namespace

bool isX3f(const Source &src)
{
    const auto head = src.head();
    return head.size() >= 4 && std::memcmp(head.data(), "FOVb", 4) == 0;
}

ImageProperties readX3f(const Source &src)
{
    // The last four bytes point at the section directory: "SECd", version, count, entries.
    const auto dirPos = src.size() >= 4 ? src.u32(src.size() - 4, Endian::Little) : std::nullopt;
    std::uint8_t dir[12];
    if (!dirPos || !src.read(*dirPos, dir, sizeof dir) || std::memcmp(dir, "SECd", 4) != 0)
        return unreadable();
    const std::uint32_t count = le32(dir + 8);
    Section best{0, 0, 0};
    // The count comes from the file, so MaxSections bounds the walk; an unreadable entry ends it
    // but keeps the best section so far.
    for (std::uint32_t i = 0; i < count && i < MaxSections; ++i) {
        std::uint8_t entry[12];
        if (!src.read(*dirPos + 12 + 12 * std::uint64_t(i), entry, sizeof entry))
            break;
        const std::uint32_t kind = be32(entry + 8);
        if (kind != fourCC("IMAG") && kind != fourCC("IMA2"))
            continue;
        const auto section = readImageSection(src, le32(entry));
        // On equal widths the first section stays. Without a match best remains 0 x 0, which is
        // reported below as Damaged.
        if (section && section->type == RawImageType && section->columns > best.columns)
            best = *section;
    }
    if (best.columns == 0 || best.rows == 0 || best.columns > MaxDimension ||
        best.rows > MaxDimension)
        return unreadableBySize(best.columns, best.rows);
    ImageProperties p;
    p.valid = true;
    p.width = int(best.columns);
    p.height = int(best.rows);
    p.bitsPerSample = 8;
    p.samplesPerPixel = 3;
    return p;
}

ProbeResult probeX3f(const Source &src)
{
    if (!isX3f(src))
        return std::nullopt;
    return readX3f(src);
}

} // namespace quarrow::imageinfo
