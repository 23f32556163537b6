#include "isobmff.h"
#include "probes.h"

#include <algorithm>
#include <vector>

namespace quarrow::imageinfo {

namespace {

// Brands of still-image HEIF files (HEVC, AV1 and the generic image brands). A camera RAW
// or a video in the same container carries none of them.
constexpr std::uint32_t ImageBrands[] = {
    fourCC("mif1"), fourCC("mif2"), fourCC("msf1"), fourCC("heic"), fourCC("heix"),
    fourCC("heim"), fourCC("heis"), fourCC("hevc"), fourCC("hevx"), fourCC("hevm"),
    fourCC("hevs"), fourCC("avif"), fourCC("avis"), fourCC("avio")};

bool isImageBrand(std::uint32_t brand)
{
    return std::find(std::begin(ImageBrands), std::end(ImageBrands), brand) !=
           std::end(ImageBrands);
}

bool hasImageBrand(const Source &src, const Box &ftyp)
{
    BoxReader r(src, ftyp);
    const auto major = r.u32();
    if (!major || !r.skip(4))
        return false;
    if (isImageBrand(*major))
        return true;
    for (int i = 0; i < 64; ++i) {
        const auto brand = r.u32();
        if (!brand)
            return false;
        if (isImageBrand(*brand))
            return true;
    }
    return false;
}

struct ImageInfo
{
    std::uint32_t width = 0, height = 0;
    int bits = 0, samples = 0;       // 0: not told by the properties seen so far
    std::optional<int> quarterTurns; ///< irot: counter-clockwise quarter turns
    std::optional<int> mirrorAxis;   ///< imir: 0 top-bottom flip, 1 left-right flip
    bool mirrorFirst = false;        ///< imir comes before irot in the item's associations
};

// The EXIF orientation that shows the stored picture turned counter-clockwise by a number of
// quarter turns (the row), then mirrored: not, about the vertical axis, about the horizontal.
constexpr int RotateThenMirror[4][3] = {{1, 2, 4}, {8, 7, 5}, {3, 4, 2}, {6, 5, 7}};

// The column of RotateThenMirror for an imir axis: axis 0 flips top and bottom (a mirror
// about the horizontal axis), axis 1 left and right, as decoders apply them.
int mirrorColumn(std::optional<int> axis)
{
    if (!axis)
        return 0;
    return *axis == 0 ? 2 : 1;
}

// The transformative properties decide how the picture is shown (players ignore the EXIF
// orientation of a HEIF file). Without either the file gives none: 0.
int orientationOf(const ImageInfo &info)
{
    if (!info.quarterTurns && !info.mirrorAxis)
        return 0;
    int turns = info.quarterTurns.value_or(0);
    // A mirror then a turn shows the same as the opposite turn then the mirror.
    if (info.mirrorFirst)
        turns = (4 - turns) % 4;
    return RotateThenMirror[turns][mirrorColumn(info.mirrorAxis)];
}

// Only the first irot and imir count; both are one byte with the value in its low bits.
void readTransform(const Source &src, const Box &box, ImageInfo &info)
{
    const auto value = BoxReader(src, box).u8();
    if (!value)
        return;
    if (box.type == fourCC("irot") && !info.quarterTurns) {
        info.quarterTurns = *value & 3;
        info.mirrorFirst = info.mirrorAxis.has_value();
    } else if (box.type == fourCC("imir") && !info.mirrorAxis) {
        info.mirrorAxis = *value & 1;
    }
}

void readPixi(const Source &src, const Box &box, ImageInfo &info)
{
    BoxReader r(src, box);
    const auto channels = r.skip(4) ? r.u8() : std::nullopt;
    const auto bits = r.u8();
    if (channels && bits && *channels > 0) {
        info.samples = *channels;
        info.bits = *bits;
    }
}

void readHvcC(const Source &src, const Box &box, ImageInfo &info)
{
    BoxReader r(src, box);
    const auto chroma = r.skip(16) ? r.u8() : std::nullopt;
    const auto lumaBits = r.u8();
    if (!chroma || !lumaBits || info.bits)
        return;
    info.samples = (*chroma & 3) == 0 ? 1 : 3;
    info.bits = (*lumaBits & 7) + 8;
}

void readAv1C(const Source &src, const Box &box, ImageInfo &info)
{
    BoxReader r(src, box);
    const auto flags = r.skip(2) ? r.u8() : std::nullopt;
    if (!flags || info.bits)
        return;
    const bool high = *flags & 0x40, twelve = *flags & 0x20, mono = *flags & 0x10;
    info.bits = high ? (twelve ? 12 : 10) : 8;
    info.samples = mono ? 1 : 3;
}

void applyProperty(const Source &src, const Box &box, ImageInfo &info)
{
    if (box.type == fourCC("ispe")) {
        BoxReader r(src, box);
        const auto w = r.skip(4) ? r.u32() : std::nullopt;
        const auto h = r.u32();
        if (w && h) {
            info.width = *w;
            info.height = *h;
        }
    } else if (box.type == fourCC("pixi")) {
        readPixi(src, box, info);
    } else if (box.type == fourCC("hvcC")) {
        readHvcC(src, box, info);
    } else if (box.type == fourCC("av1C")) {
        readAv1C(src, box, info);
    } else if (box.type == fourCC("irot") || box.type == fourCC("imir")) {
        readTransform(src, box, info);
    }
}

// An ipma box holds a few bytes per item; past this many, a file declaring billions of
// entries is not read on, so the answer comes at once whatever the box's size.
constexpr std::uint64_t MaxIpmaBytes = 64 * 1024;

// The 1-based property indices an ipma box associates with @p item.
std::vector<std::uint16_t> associations(const Source &src, Box ipma, std::uint32_t item)
{
    ipma.size = std::min(ipma.size, MaxIpmaBytes);
    BoxReader r(src, ipma);
    const auto version = r.u8();
    const auto flags = r.skip(2) ? r.u8() : std::nullopt;
    const auto count = r.u32();
    if (!version || !flags || !count)
        return {};
    const bool wideIndex = *flags & 1;
    for (std::uint32_t e = 0; e < *count; ++e) {
        const auto id = r.u16or32(*version >= 1);
        const auto n = r.u8();
        if (!id || !n)
            break;
        std::vector<std::uint16_t> indices;
        for (int a = 0; a < *n; ++a) {
            // The top bit marks the property essential; the rest is its index.
            const auto v = r.u8or16(wideIndex);
            if (!v)
                return {};
            indices.push_back(std::uint16_t(*v & (wideIndex ? 0x7fff : 0x7f)));
        }
        if (*id == item)
            return indices;
    }
    return {};
}

std::optional<std::uint32_t> primaryItem(const Source &src, const Box &pitm)
{
    BoxReader r(src, pitm);
    const auto version = r.u8();
    if (!version || !r.skip(3))
        return std::nullopt;
    return r.u16or32(*version >= 1);
}

// Reads the primary item's properties from the meta box: pitm names the item, ipco holds
// the properties in order and ipma ties them to items.
ImageProperties readMeta(const Source &src, const Box &meta)
{
    const std::uint64_t begin = meta.offset + 4, end = meta.offset + meta.size;
    const auto pitm = findBox(src, begin, end, fourCC("pitm"));
    const auto iprp = findBox(src, begin, end, fourCC("iprp"));
    const auto item = pitm ? primaryItem(src, *pitm) : std::nullopt;
    if (!item || !iprp)
        return unreadable();
    const std::uint64_t iprpEnd = iprp->offset + iprp->size;
    const auto ipco = findBox(src, iprp->offset, iprpEnd, fourCC("ipco"));
    if (!ipco)
        return unreadable();
    std::vector<std::uint16_t> wanted;
    forEachBox(src, iprp->offset, iprpEnd, [&](const Box &box) {
        if (box.type == fourCC("ipma"))
            wanted = associations(src, box, *item);
        return wanted.empty();
    });
    // The properties up to the last one wanted, then applied in the item's order: the order
    // of irot and imir matters.
    const std::size_t last = wanted.empty() ? 0 : *std::max_element(wanted.begin(), wanted.end());
    std::vector<Box> properties;
    forEachBox(src, ipco->offset, ipco->offset + ipco->size, [&](const Box &box) {
        properties.push_back(box);
        return properties.size() < last;
    });
    ImageInfo info;
    for (const std::uint16_t index : wanted) {
        if (index >= 1 && index <= properties.size())
            applyProperty(src, properties[index - 1], info);
    }
    if (info.width == 0 || info.height == 0 || info.width > MaxDimension ||
        info.height > MaxDimension)
        return unreadableBySize(info.width, info.height);
    // A derived image (a grid) without pixi tells no depth: decoded HEIF is 8-bit colour.
    // ispe gives the size before irot: it stays the stored size, the orientation turns it.
    auto props = readable(int(info.width), int(info.height), info.bits ? info.bits : 8,
                          info.samples ? info.samples : 3);
    props.orientation = orientationOf(info);
    return props;
}

} // namespace

ProbeResult probeHeif(const Source &src)
{
    const auto ftyp = readBox(src, 0, src.size());
    if (!ftyp || ftyp->type != fourCC("ftyp") || !hasImageBrand(src, *ftyp))
        return std::nullopt;
    const auto meta = findBox(src, 0, src.size(), fourCC("meta"));
    if (!meta)
        return unreadable();
    return readMeta(src, *meta);
}

} // namespace quarrow::imageinfo
