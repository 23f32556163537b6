#include "other_formats.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace quarrow::imageinfo {

namespace {

constexpr std::uint32_t PropEnd = 0, PropColormap = 1, PropResolution = 19;
constexpr int MaxProperties = 10000;

enum BaseType : std::uint32_t
{
    Rgb = 0,
    Grayscale = 1,
    Indexed = 2
};

/** "file" is version 0, "v001" and on their number; -1 for anything else. */
int versionOf(const std::uint8_t *tag)
{
    if (std::memcmp(tag, "file", 4) == 0)
        return 0;
    if (tag[0] != 'v')
        return -1;
    int version = 0;
    for (int i = 1; i < 4; ++i) {
        if (tag[i] < '0' || tag[i] > '9')
            return -1;
        version = version * 10 + (tag[i] - '0');
    }
    return version;
}

// Bits per sample of a precision value, 0 for unknown ones. Version 4 numbered them 0 to 4;
// later ones count in hundreds: integers of 8, 16 and 32 bits, then floats, which versions 5
// and 6 started at 400 and later ones at 500, adding 64 bits.
int precisionBits(int version, std::uint32_t precision)
{
    constexpr int v4Bits[] = {8, 16, 32, 16, 32};
    constexpr int v5Bits[] = {0, 8, 16, 32, 16, 32};
    constexpr int v7Bits[] = {0, 8, 16, 32, 0, 16, 32, 64};
    if (version == 4)
        return precision < std::size(v4Bits) ? v4Bits[precision] : 0;
    const std::uint32_t hundreds = precision / 100;
    if (precision % 50 != 0)
        return 0;
    if (version < 7)
        return hundreds < std::size(v5Bits) ? v5Bits[hundreds] : 0;
    return hundreds < std::size(v7Bits) ? v7Bits[hundreds] : 0;
}

struct Properties
{
    std::uint32_t colors = 0; ///< entries of the colour map; 0 when there is none
    double xResolution = 0;   ///< pixels per inch
};

// Walks the image property list up to its end; nullopt when it is cut short or malformed.
std::optional<Properties> readProperties(const Source &src, std::uint64_t pos)
{
    Properties props;
    for (int i = 0; i < MaxProperties; ++i) {
        const auto id = src.u32(pos, Endian::Big), length = src.u32(pos + 4, Endian::Big);
        if (!id || !length)
            return std::nullopt;
        const std::uint64_t payload = pos + 8;
        if (*id == PropEnd)
            return props;
        if (payload + *length > src.size())
            return std::nullopt;
        if (*id == PropColormap) {
            const auto colors = src.u32(payload, Endian::Big);
            if (!colors || *length < 4)
                return std::nullopt;
            props.colors = *colors;
        } else if (*id == PropResolution) {
            const auto x = src.u32(payload, Endian::Big);
            if (!x || *length != 8)
                return std::nullopt;
            float value;
            std::memcpy(&value, &*x, sizeof value);
            props.xResolution = value;
        }
        pos = payload + *length;
    }
    return std::nullopt;
}

// An indexed image stores an index into its colour map, as wide as the map's size needs.
int indexBits(std::uint32_t colors)
{
    return colors > 1 ? int(std::ceil(std::log2(double(colors)))) : 1;
}

} // namespace

ProbeResult probeXcf(const Source &src)
{
    const auto head = src.head();
    if (head.size() < 9 || std::memcmp(head.data(), "gimp xcf ", 9) != 0)
        return std::nullopt;
    const int version = head.size() >= 14 ? versionOf(head.data() + 9) : -1;
    if (version < 0 || head[13] != 0)
        return unreadable();
    const auto width = src.u32(14, Endian::Big), height = src.u32(18, Endian::Big);
    const auto base = src.u32(22, Endian::Big);
    if (!width || !height || !base || *width == 0 || *height == 0 || *width > MaxDimension ||
        *height > MaxDimension || *base > Indexed)
        return width && height ? unreadableBySize(*width, *height) : unreadable();
    int bits = 8;
    std::uint64_t pos = 26;
    if (version >= 4) {
        const auto precision = src.u32(pos, Endian::Big);
        bits = precision ? precisionBits(version, *precision) : 0;
        pos += 4;
    }
    const auto props = bits ? readProperties(src, pos) : std::nullopt;
    if (!props)
        return unreadable();
    const int dpi = roundDpi(props->xResolution);
    if (*base == Indexed)
        return readable(int(*width), int(*height), props->colors ? indexBits(props->colors) : 8, 1,
                        dpi);
    // Every layer may carry an alpha channel: RGB and grey images count it as a sample.
    return readable(int(*width), int(*height), bits, *base == Rgb ? 4 : 2, dpi);
}

} // namespace quarrow::imageinfo
