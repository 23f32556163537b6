#include "jpeg.h"
#include "probes.h"
#include "raw_x3f.h"
#include "rawpreview.h"
#include "tiff.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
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

// LibRaw's input: the file we already hold open, read through its bounded reads, so the
// path is never opened a second time (it may have become a pipe since).
class SourceStream final : public LibRaw_abstract_datastream
{
public:
    explicit SourceStream(const Source &src) : m_src(src) {}

    int valid() override { return 1; }
    INT64 size() override { return INT64(m_src.size()); }
    INT64 tell() override { return INT64(m_pos); }
    int eof() override { return m_pos >= m_src.size(); }
    void *make_jas_stream() override { return nullptr; }

    int read(void *dst, size_t itemSize, size_t count) override
    {
        if (itemSize == 0 || count == 0 || m_pos >= m_src.size())
            return 0;
        const std::uint64_t left = m_src.size() - m_pos;
        const std::uint64_t items = std::min<std::uint64_t>(count, left / itemSize);
        if (items == 0 || !m_src.read(m_pos, dst, std::size_t(items * itemSize)))
            return 0;
        m_pos += items * itemSize;
        return int(items);
    }

    int seek(INT64 offset, int whence) override
    {
        const INT64 from = whence == SEEK_CUR   ? INT64(m_pos)
                           : whence == SEEK_END ? INT64(m_src.size())
                                                : 0;
        if (offset < -from || (offset > 0 && from > INT64_MAX - offset))
            return -1;
        m_pos = std::uint64_t(from + offset);
        return 0;
    }

    int get_char() override
    {
        const auto c = m_src.u8(m_pos);
        if (!c)
            return -1;
        ++m_pos;
        return *c;
    }

    // As fgets: up to size - 1 bytes, through the first newline.
    char *gets(char *line, int size) override
    {
        if (size <= 0 || m_pos >= m_src.size())
            return nullptr;
        int n = 0;
        for (int c; n < size - 1 && (c = get_char()) >= 0;) {
            line[n++] = char(c);
            if (c == '\n')
                break;
        }
        line[n] = 0;
        return line;
    }

    // As fscanf with one conversion: blanks skipped, then one word converted.
    int scanf_one(const char *format, void *value) override
    {
        std::optional<std::uint8_t> c;
        while ((c = m_src.u8(m_pos)) && std::isspace(*c))
            ++m_pos;
        if (!c)
            return -1;
        char word[64];
        int n = 0;
        for (; n < int(sizeof word) - 1 && (c = m_src.u8(m_pos)) && !std::isspace(*c); ++m_pos)
            word[n++] = char(*c);
        word[n] = 0;
        return std::sscanf(word, format, value);
    }

private:
    const Source &m_src;
    std::uint64_t m_pos = 0;
};

// The developed image's size as LibRaw reports it, turned back when LibRaw has already
// swapped the sides for a camera held upright: the size is given as stored.
std::optional<ImageProperties> readWithLibRaw(const Source &src)
{
    LibRaw &raw = threadLibRaw();
    SourceStream stream(src);
    std::optional<ImageProperties> result;
    try {
        if (raw.open_datastream(&stream) == LIBRAW_SUCCESS && raw.adjust_sizes_info_only() == 0) {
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

// The TIFF structure of the EXIF block of the JPEG stored at [@p begin, @p end).
std::optional<std::uint64_t> jpegExifBase(const Source &src, std::uint64_t begin, std::uint64_t end)
{
    std::optional<std::uint64_t> base;
    jpeg::walkSegments(src, begin, end, [&](const jpeg::Segment &s) {
        std::uint8_t id[6];
        if (s.marker == 0xe1 && src.read(s.pos + 2, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0)
            base = s.pos + 8;
        return !base;
    });
    return base;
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
    const auto jpeg = tiff::findEntry(src, *header, header->firstIfd, 0x2e);
    const auto exif =
        jpeg ? jpegExifBase(src, jpeg->offset, jpeg->offset + jpeg->count) : std::nullopt;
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

ProbeResult readLibRaw(const Source &src, const std::filesystem::path &path)
{
    if (!hasRawExtension(path) && !hasRawSignature(src))
        return std::nullopt;
    auto p = readWithLibRaw(src);
    // TIFF-based RAW files carry their resolution in IFD0; the others have none.
    if (p)
        p->dpiX = rawDpi(src);
    return p;
}

std::optional<RawPreview> readRawPreview(const std::filesystem::path &path)
{
    // Previews are a few MiB at most; a larger claim is not believed.
    constexpr unsigned MaxPreviewBytes = 64u << 20;
    if (!hasRawExtension(path))
        return std::nullopt;
    LibRaw &raw = threadLibRaw();
    std::optional<RawPreview> result;
    try {
        if (raw.open_file(path.c_str()) == LIBRAW_SUCCESS && raw.unpack_thumb() == LIBRAW_SUCCESS) {
            const libraw_thumbnail_t &t = raw.imgdata.thumbnail;
            const auto &s = raw.imgdata.sizes;
            if (t.tformat == LIBRAW_THUMBNAIL_JPEG && t.thumb && t.tlength > 0 &&
                t.tlength <= MaxPreviewBytes) {
                const auto *bytes = reinterpret_cast<const std::uint8_t *>(t.thumb);
                result = RawPreview{{bytes, bytes + t.tlength}, s.width, s.height, s.flip};
            }
        }
    } catch (...) {
        result.reset();
    }
    raw.recycle();
    return result;
}

} // namespace quarrow::imageinfo
