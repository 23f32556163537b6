#include "isobmff.h"
#include "probes.h"
#include "raw_x3f.h"
#include "tiff.h"

#include <algorithm>
#include <cstring>
#include <libraw/libraw.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quarrow::imageinfo {

namespace {

constexpr std::string_view RawExtensions[] = {
    "3fr", "ari", "arw", "bay", "cap", "cr2", "cr3", "crw", "dcr", "dcs", "dng", "drf", "eip",
    "erf", "fff", "iiq", "k25", "kdc", "mdc", "mef", "mos", "mrw", "nef", "nrw", "orf", "pef",
    "ptx", "pxn", "raf", "raw", "rw2", "rwl", "rwz", "sr2", "srf", "srw", "x3f"};

bool headStartsWith(std::span<const std::uint8_t> head, std::size_t at, std::string_view text)
{
    return head.size() >= at + text.size() &&
           std::memcmp(head.data() + at, text.data(), text.size()) == 0;
}

// Signatures of the RAW containers the image probes do not know. A file without a RAW
// extension reaches LibRaw only with one of them, so a search of other files never pays
// for LibRaw's format guessing (which also knows headerless formats by their file size).
bool hasRawSignature(const Source &src)
{
    const auto h = src.head();
    using namespace std::string_view_literals;
    return headStartsWith(h, 0, "FUJIFILM"sv) || headStartsWith(h, 0, "\0MRM"sv) ||
           headStartsWith(h, 0, "IIU\0"sv) || headStartsWith(h, 0, "IIRO"sv) ||
           headStartsWith(h, 0, "IIRS"sv) || headStartsWith(h, 0, "MMOR"sv) ||
           headStartsWith(h, 6, "HEAPCCDR"sv) || headStartsWith(h, 4, "ftypcrx "sv) || isX3f(src);
}

void ignoreDataError(void *, const char *, int) {}
void ignoreMemoryError(void *, const char *, const char *) {}

// One LibRaw per thread, made when the thread first meets a RAW file: the object is large
// and the reentrant build keeps no state between threads.
LibRaw &threadLibRaw()
{
    thread_local std::unique_ptr<LibRaw> raw;
    if (!raw) {
        raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
        raw->set_dataerror_handler(ignoreDataError, nullptr);
        raw->set_memerror_handler(ignoreMemoryError, nullptr);
    }
    return *raw;
}

// The developed image's size as LibRaw reports it, turned back when LibRaw has already
// swapped the sides for a camera held upright: the size is given as stored.
std::optional<ImageProperties> readWithLibRaw(const std::filesystem::path &path)
{
    LibRaw &raw = threadLibRaw();
    std::optional<ImageProperties> result;
    try {
        if (raw.open_file(path.c_str()) == LIBRAW_SUCCESS && raw.adjust_sizes_info_only() == 0) {
            const auto &s = raw.imgdata.sizes;
            int w = s.iwidth, h = s.iheight;
            if (s.flip & 4)
                std::swap(w, h);
            if (w > 0 && h > 0 && std::uint32_t(w) <= MaxDimension &&
                std::uint32_t(h) <= MaxDimension)
                result = readable(w, h, 8, 3);
        }
    } catch (...) {
        result.reset();
    }
    raw.recycle();
    return result;
}

// The value offset and count of tag @p tag in the classic TIFF IFD at @p ifd.
std::optional<std::pair<std::uint64_t, std::uint32_t>>
findTag(const Source &src, const tiff::Header &h, std::uint64_t ifd, std::uint16_t tag)
{
    const auto count = src.u16(ifd, h.endian);
    for (std::uint32_t i = 0; count && i < *count && i < 4096; ++i) {
        const std::uint64_t pos = ifd + 2 + 12 * std::uint64_t(i);
        const auto t = src.u16(pos, h.endian);
        const auto n = src.u32(pos + 4, h.endian);
        const auto offset = src.u32(pos + 8, h.endian);
        if (!t || !n || !offset)
            return std::nullopt;
        if (*t == tag)
            return std::pair{h.base + *offset, *n};
    }
    return std::nullopt;
}

// The TIFF structure of the EXIF block of the JPEG stored at [@p begin, @p end).
std::optional<std::uint64_t> jpegExifBase(const Source &src, std::uint64_t begin, std::uint64_t end)
{
    if (src.u16(begin, Endian::Big) != 0xffd8)
        return std::nullopt;
    std::uint64_t pos = begin + 2;
    for (int i = 0; i < 64 && pos + 4 <= end; ++i) {
        const auto marker = src.u16(pos, Endian::Big);
        const auto length = src.u16(pos + 2, Endian::Big);
        if (!marker || !length || (*marker & 0xff00) != 0xff00 || *marker == 0xffda)
            return std::nullopt;
        std::uint8_t id[6];
        if (*marker == 0xffe1 && src.read(pos + 4, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0)
            return pos + 10;
        pos += 2 + *length;
    }
    return std::nullopt;
}

// DPI of a TIFF-based RAW file from IFD0. Panasonic's IFD0 has no resolution of its own;
// the JPEG it embeds (tag 0x2E) carries it in its EXIF IFD0.
int rawDpi(const Source &src)
{
    const auto header = tiff::readHeader(src, 0, true);
    const auto fields = header ? tiff::readIfd(src, *header, header->firstIfd) : std::nullopt;
    if (!fields)
        return 0;
    if (fields->xResolution || src.u16(2, header->endian) != 0x55)
        return tiff::dpiOf(*fields);
    const auto jpeg = findTag(src, *header, header->firstIfd, 0x2e);
    const auto exif =
        jpeg ? jpegExifBase(src, jpeg->first, jpeg->first + jpeg->second) : std::nullopt;
    return exif ? tiff::readIfd0Dpi(src, *exif).value_or(0) : 0;
}

} // namespace

bool hasRawExtension(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    if (ext.size() < 2)
        return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return std::find(std::begin(RawExtensions), std::end(RawExtensions), ext) !=
           std::end(RawExtensions);
}

ProbeResult readRaw(const std::filesystem::path &path, const Source &src)
{
    if (!hasRawExtension(path) && !hasRawSignature(src))
        return std::nullopt;
    if (auto p = readWithLibRaw(path)) {
        // TIFF-based RAW files carry their resolution in IFD0; the others have none.
        p->dpiX = rawDpi(src);
        return p;
    }
    if (isX3f(src))
        return readX3f(src);
    return std::nullopt;
}

} // namespace quarrow::imageinfo
