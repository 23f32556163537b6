#include "asciicase.h"
#include "jpeg.h"
#include "moduleloader.h"
#include "probes.h"
#include "raw_x3f.h"
#include "rawpreview.h"
#include "tiff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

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

int readSource(void *context, std::uint64_t offset, void *dst, std::size_t n)
{
    return static_cast<const Source *>(context)->read(offset, dst, n) ? 1 : 0;
}

// The developed image's size from LibRaw, which reads @p src: the path is not opened again.
ProbeResult readWithLibRaw(const QuarrowRawModule &module, const Source &src)
{
    QuarrowByteReader reader{const_cast<Source *>(&src), src.size(), readSource};
    QuarrowImageFacts f{};
    if (!module.readSize(&reader, &f))
        return std::nullopt;
    return propertiesOf(f);
}

// Without LibRaw a camera RAW file cannot be read, and a TIFF-based one must not pass for the
// small preview its first IFD describes. Other content under a RAW name (a JPEG) is still
// read by its own probe, as is X3F, which LibRaw does not read anyway.
ProbeResult withoutLibRaw(const Source &src)
{
    if (isX3f(src))
        return std::nullopt;
    const auto content = probeContent(src);
    if (content && std::string_view(content->format) != "TIFF")
        return std::nullopt;
    return unreadable(Unreadable::NoReader);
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

// LibRaw reports an upright picture also for files that keep no orientation at all (CRW,
// RAF, MRW and the other containers without a TIFF structure); only the TIFF-based ones and
// CR3 carry an EXIF orientation.
bool keepsExifOrientation(const Source &src)
{
    using namespace std::string_view_literals;
    return tiff::readHeader(src, 0, true) || headStartsWith(src.head(), 4, "ftypcrx "sv);
}

} // namespace

bool hasRawExtension(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    if (ext.size() < 2)
        return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), AsciiLower);
    return std::find(std::begin(RawExtensions), std::end(RawExtensions), ext) !=
           std::end(RawExtensions);
}

ProbeResult readLibRaw(const Source &src, const std::filesystem::path &path)
{
    if (!hasRawExtension(path) && !hasRawSignature(src))
        return std::nullopt;
    const QuarrowRawModule *module = rawModule();
    if (!module)
        return withoutLibRaw(src);
    auto p = readWithLibRaw(*module, src);
    // TIFF-based RAW files carry their resolution in IFD0; the others have none.
    if (p && p->valid) {
        p->dpiX = rawDpi(src);
        if (p->orientation == 1 && !keepsExifOrientation(src))
            p->orientation = 0;
    }
    return p;
}

std::optional<RawPreview> readRawPreview(const std::filesystem::path &path)
{
    // Previews are a few MiB at most; a larger claim is not believed.
    constexpr std::size_t MaxPreviewBytes = 64u << 20;
    if (!hasRawExtension(path))
        return std::nullopt;
    const QuarrowRawModule *module = rawModule();
    if (!module)
        return std::nullopt;
    RawPreview preview;
    QuarrowBuffer jpeg = bufferInto(preview.jpeg);
    QuarrowRawPreviewFacts facts{};
    if (!module->readPreview(path.c_str(), MaxPreviewBytes, &jpeg, &facts) ||
        facts.jpegBytes != preview.jpeg.size())
        return std::nullopt;
    preview.imageWidth = facts.imageWidth;
    preview.imageHeight = facts.imageHeight;
    preview.flip = facts.flip;
    return preview;
}

} // namespace quarrow::imageinfo
