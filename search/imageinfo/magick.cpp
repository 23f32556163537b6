#include "magickpixels.h"
#include "probes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <Magick++.h>
#include <mutex>
#include <string>
#include <string_view>
#include <tiffio.h>
#include <vector>

namespace quarrow::imageinfo {

namespace {

// Enough for the headers of every format let through; a larger file is read only this far.
constexpr std::size_t MaxBlob = 32u << 20;
// The bytes ImageMagick looks at to tell a format by its content.
constexpr std::size_t MagicBytes = 8192;

// Formats ImageMagick reads with its own code from the bytes given. Coders that call
// external programs (PostScript, PDF, video, camera RAW), fetch other files (SVG, MSL, URL)
// or render text and fonts are left out, as are the formats the probes read themselves.
constexpr std::string_view AllowedCoders[] = {
    "AVS",   "CALS", "CIN", "CUT", "DCM",  "DPX", "FITS", "HDR", "JBIG", "MAT",
    "MIFF",  "MNG",  "MTV", "OTB", "PALM", "PCD", "PCDS", "PDB", "PFM",  "PICT",
    "PIX",   "PWP",  "RAS", "RGF", "RLA",  "SCT", "SFW",  "SGI", "SUN",  "TIM",
    "VICAR", "VIFF", "WPG", "XBM", "XCF",  "XPM", "XWD"};

// Bounds of our own, as tight as Debian's shipped policy whatever the system's policy says
// (ImageMagick only lets a program lower a limit its policy sets).
constexpr std::size_t MagickMaxSide = 16384;
constexpr std::size_t MagickMaxArea = 128'000'000;
// The time one ping may take. ImageMagick's own time limit cannot serve: it counts from the
// start of the process.
constexpr std::chrono::seconds PingTimeLimit{5};

// Formats the probes read themselves but only ImageMagick decodes among our libraries (for
// thumbnails), each through its own code or a linked library, never another program.
constexpr std::string_view DecodedCoders[] = {
    "BMP", "CUR", "DCX", "DDS", "GIF", "HEIC", "ICO", "J2K", "JP2",  "JPC",  "JPEG", "PAM",
    "PBM", "PCX", "PGM", "PNG", "PNM", "PPM",  "PSD", "TGA", "TIFF", "WBMP", "WEBP"};

// ImageMagick's TIFF coder installs libtiff's process-wide message handlers when it is loaded,
// and those handlers expect ImageMagick's per-thread state: any other libtiff user in the
// process (Qt's TIFF plug-in, which makes our thumbnails) would then abort on its first
// damaged file. Load the coder once, at start, and leave libtiff without handlers, so it
// neither aborts nor prints to the console.
void keepTiffHandlers()
{
    MagickCore::ExceptionInfo *exception = MagickCore::AcquireExceptionInfo();
    MagickCore::GetMagickInfo("TIFF", exception);
    MagickCore::DestroyExceptionInfo(exception);
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandlerExt(nullptr);
    TIFFSetWarningHandlerExt(nullptr);
}

void initialiseMagick()
{
    Magick::InitializeMagick(nullptr);
    // Header reads need little; these bounds keep a hostile file from taking more.
    Magick::ResourceLimits::memory(256u << 20);
    Magick::ResourceLimits::map(512u << 20);
    Magick::ResourceLimits::disk(256u << 20);
    Magick::ResourceLimits::area(MagickMaxArea);
    Magick::ResourceLimits::width(MagickMaxSide);
    Magick::ResourceLimits::height(MagickMaxSide);
    Magick::ResourceLimits::listLength(16);
    Magick::ResourceLimits::thread(1);
    keepTiffHandlers();
}

void ensureMagick()
{
    static std::once_flag once;
    std::call_once(once, initialiseMagick);
}

// A file name that carries only the extension, as a hint for formats without a signature:
// the real path never reaches ImageMagick, which would read meaning into some names.
std::string hintName(const std::filesystem::path &path)
{
    std::string ext = path.extension().string();
    const bool plain = ext.size() > 1 && ext.size() <= 8 &&
                       std::all_of(ext.begin() + 1, ext.end(),
                                   [](unsigned char c) { return std::isalnum(c) != 0; });
    return plain ? "probe" + ext : "probe";
}

// The coder ImageMagick would pick for these first bytes and name.
std::string detectCoder(const std::vector<std::uint8_t> &bytes, const std::string &name)
{
    MagickCore::ExceptionInfo *exception = MagickCore::AcquireExceptionInfo();
    MagickCore::ImageInfo *info = MagickCore::AcquireImageInfo();
    MagickCore::SetImageInfoBlob(info, bytes.data(), bytes.size());
    std::snprintf(info->filename, sizeof info->filename, "%s", name.c_str());
    MagickCore::SetImageInfo(info, 0, exception);
    std::string coder = info->magick;
    MagickCore::DestroyImageInfo(info);
    MagickCore::DestroyExceptionInfo(exception);
    return coder;
}

struct PingClock
{
    std::chrono::steady_clock::time_point deadline;
    bool expired = false;
};

// Called by the coders as they go; false makes ImageMagick give up the read.
MagickCore::MagickBooleanType beforeDeadline(const char *, const MagickCore::MagickOffsetType,
                                             const MagickCore::MagickSizeType, void *data)
{
    auto &clock = *static_cast<PingClock *>(data);
    clock.expired = clock.expired || std::chrono::steady_clock::now() >= clock.deadline;
    return clock.expired ? MagickCore::MagickFalse : MagickCore::MagickTrue;
}

/** The allowed coder named @p coder (its text lives as long as the program), or nullptr. */
const char *allowed(const std::string &coder)
{
    const auto *found = std::find(std::begin(AllowedCoders), std::end(AllowedCoders), coder);
    return found == std::end(AllowedCoders) ? nullptr : found->data();
}

bool decodable(const std::string &coder)
{
    return allowed(coder) != nullptr ||
           std::find(std::begin(DecodedCoders), std::end(DecodedCoders), coder) !=
               std::end(DecodedCoders);
}

std::optional<std::vector<std::uint8_t>> readBytes(const Source &src, std::size_t limit)
{
    std::vector<std::uint8_t> bytes(std::size_t(std::min<std::uint64_t>(src.size(), limit)));
    if (!src.read(0, bytes.data(), bytes.size()))
        return std::nullopt;
    return bytes;
}

int samplesOf(const MagickCore::Image &image)
{
    int samples = 3;
    if (image.colorspace == MagickCore::CMYKColorspace)
        samples = 4;
    else if (image.colorspace == MagickCore::GRAYColorspace ||
             image.type == MagickCore::BilevelType || image.type == MagickCore::GrayscaleType ||
             image.type == MagickCore::GrayscaleMatteType)
        samples = 1;
    return samples + (image.matte ? 1 : 0);
}

int dpiOf(const MagickCore::Image &image)
{
    double dpi = 0;
    if (image.units == MagickCore::PixelsPerInchResolution)
        dpi = image.x_resolution;
    else if (image.units == MagickCore::PixelsPerCentimeterResolution)
        dpi = image.x_resolution * 2.54;
    return dpi > 0 && dpi < 1e6 ? int(std::lround(dpi)) : 0;
}

// Maps what ping learnt onto the properties: a palette image stores an index as wide as its
// colour count needs, a bilevel one a single bit.
ImageProperties propertiesOf(const MagickCore::Image &image)
{
    ImageProperties p;
    if (image.columns == 0 || image.rows == 0 || image.columns > MaxDimension ||
        image.rows > MaxDimension)
        return p;
    p.valid = true;
    p.width = int(image.columns);
    p.height = int(image.rows);
    p.bitsPerSample = int(std::clamp<std::size_t>(image.depth, 1, 64));
    p.samplesPerPixel = samplesOf(image);
    if (image.type == MagickCore::BilevelType) {
        p.bitsPerSample = 1;
        p.samplesPerPixel = 1;
    } else if (image.storage_class == MagickCore::PseudoClass && image.colors > 0 &&
               image.colors <= 65536 && p.samplesPerPixel >= 3) {
        p.bitsPerSample = std::max(1, int(std::ceil(std::log2(double(image.colors)))));
        p.samplesPerPixel = 1;
    }
    p.dpiX = dpiOf(image);
    return p;
}

ImageProperties pingBlob(const Source &src, const std::string &coder)
{
    const auto bytes = readBytes(src, MaxBlob);
    if (!bytes)
        return ImageProperties{};
    Magick::Image image;
    PingClock clock{std::chrono::steady_clock::now() + PingTimeLimit};
    try {
        MagickCore::SetImageInfoProgressMonitor(image.imageInfo(), beforeDeadline, &clock);
        image.quiet(true);
        image.subRange(1);
        image.magick(coder);
        image.ping(Magick::Blob(bytes->data(), bytes->size()));
    } catch (...) {
        // An error after the first image (a damaged second frame) still leaves that image.
    }
    if (clock.expired)
        return ImageProperties{};
    try {
        return propertiesOf(*image.constImage());
    } catch (...) {
        return ImageProperties{};
    }
}

} // namespace

ProbeResult readWithMagick(const Source &src, const std::filesystem::path &path)
{
    const std::string name = hintName(path);
    const auto head = readBytes(src, MagicBytes);
    if (!head || head->empty())
        return std::nullopt;
    ensureMagick();
    const std::string coder = detectCoder(*head, name);
    const char *format = allowed(coder);
    if (!format)
        return std::nullopt;
    ImageProperties p = pingBlob(src, coder);
    p.format = format;
    return p;
}

void prepareMagick()
{
    ensureMagick();
}

std::optional<DecodedPixels> decodeWithMagick(std::span<const std::uint8_t> bytes,
                                              const std::string &extension, int maxSide)
{
    if (bytes.empty() || maxSide <= 0)
        return std::nullopt;
    ensureMagick();
    const std::vector<std::uint8_t> head(bytes.begin(),
                                         bytes.begin() + std::min(bytes.size(), MagicBytes));
    const std::string coder = detectCoder(head, extension.empty() ? "probe" : "probe." + extension);
    if (!decodable(coder))
        return std::nullopt;
    try {
        Magick::Image image;
        PingClock clock{std::chrono::steady_clock::now() + PingTimeLimit};
        MagickCore::SetImageInfoProgressMonitor(image.imageInfo(), beforeDeadline, &clock);
        image.quiet(true);
        image.subRange(1);
        image.magick(coder);
        image.read(Magick::Blob(bytes.data(), bytes.size()));
        if (clock.expired || image.columns() == 0 || image.rows() == 0)
            return std::nullopt;
        if (int(image.columns()) > maxSide || int(image.rows()) > maxSide)
            image.thumbnail(Magick::Geometry(std::size_t(maxSide), std::size_t(maxSide)));
        DecodedPixels pixels;
        pixels.width = int(image.columns());
        pixels.height = int(image.rows());
        pixels.rgba.resize(std::size_t(pixels.width) * std::size_t(pixels.height) * 4);
        image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel,
                    pixels.rgba.data());
        return pixels;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quarrow::imageinfo
