#include "clocalescope.h"
#include "moduleabi.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <Magick++.h>
#include <mutex>
#include <string>
#include <tiffio.h>

// The general decoder's module: everything that calls Magick++ (and the libtiff fix its TIFF
// coder needs), loaded by the image reader only when a run meets a file for it. Which coders
// may be used is the reader's choice; this side does what it is asked with the bounds below.
namespace {

// Bounds of our own, as tight as Debian's shipped policy whatever the system's policy says
// (ImageMagick only lets a program lower a limit its policy sets).
constexpr std::size_t MagickMaxSide = 16384;
constexpr std::size_t MagickMaxArea = 128'000'000;
// The most pixels one decode may hold: 512 MiB of pixel cache at 16 bits a sample, about what
// Qt lets one image take. Checked by a ping before the image is read; a few coders (WebP)
// decode the whole image even to ping it, so callers bound those by the size they read first.
constexpr std::size_t MaxDecodedPixels = 64u << 20;
// The time one ping may take. ImageMagick's own time limit cannot serve: it counts from the
// start of the process.
constexpr std::chrono::seconds PingTimeLimit{5};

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

void prepare()
{
    const CLocaleScope cLocale;
    static std::once_flag once;
    std::call_once(once, initialiseMagick);
}

void detectCoder(const std::uint8_t *bytes, std::size_t size, const char *name, char *coder,
                 std::size_t coderSize)
{
    const CLocaleScope cLocale;
    prepare();
    MagickCore::ExceptionInfo *exception = MagickCore::AcquireExceptionInfo();
    MagickCore::ImageInfo *info = MagickCore::AcquireImageInfo();
    MagickCore::SetImageInfoBlob(info, bytes, size);
    std::snprintf(info->filename, sizeof info->filename, "%s", name);
    MagickCore::SetImageInfo(info, 0, exception);
    std::snprintf(coder, coderSize, "%s", info->magick);
    MagickCore::DestroyImageInfo(info);
    MagickCore::DestroyExceptionInfo(exception);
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

/** Makes @p image give up once the time limit has passed, and keep quiet about errors. */
void bound(Magick::Image &image, PingClock &clock, const char *coder)
{
    MagickCore::SetImageInfoProgressMonitor(image.imageInfo(), beforeDeadline, &clock);
    image.quiet(true);
    image.subRange(1);
    image.magick(coder);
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

// Maps what ping learnt onto the facts: a palette image stores an index as wide as its
// colour count needs, a bilevel one a single bit.
QuarrowImageFacts factsOf(const MagickCore::Image &image)
{
    QuarrowImageFacts f{};
    if (image.columns == 0 || image.rows == 0)
        return f;
    f.valid = 1;
    f.width = image.columns;
    f.height = image.rows;
    f.bitsPerSample = int(std::clamp<std::size_t>(image.depth, 1, 64));
    f.samplesPerPixel = samplesOf(image);
    if (image.type == MagickCore::BilevelType) {
        f.bitsPerSample = 1;
        f.samplesPerPixel = 1;
    } else if (image.storage_class == MagickCore::PseudoClass && image.colors > 0 &&
               image.colors <= 65536 && f.samplesPerPixel >= 3) {
        f.bitsPerSample = std::max(1, int(std::ceil(std::log2(double(image.colors)))));
        f.samplesPerPixel = 1;
    }
    f.dpiX = dpiOf(image);
    return f;
}

void ping(const std::uint8_t *bytes, std::size_t size, const char *coder, QuarrowImageFacts *facts)
{
    *facts = {};
    const CLocaleScope cLocale;
    prepare();
    try {
        Magick::Image image;
        PingClock clock{std::chrono::steady_clock::now() + PingTimeLimit};
        try {
            bound(image, clock, coder);
            image.ping(Magick::Blob(bytes, size));
        } catch (...) {
            // An error after the first image (a damaged second frame) still leaves that image.
        }
        if (!clock.expired)
            *facts = factsOf(*image.constImage());
    } catch (...) {
        *facts = {};
    }
}

/** Whether the first image of @p blob is small enough to decode, by its header. */
bool decodable(const Magick::Blob &blob, const char *coder)
{
    Magick::Image header;
    PingClock clock{std::chrono::steady_clock::now() + PingTimeLimit};
    bound(header, clock, coder);
    header.ping(blob);
    const std::size_t width = header.columns();
    const std::size_t height = header.rows();
    return !clock.expired && width > 0 && height > 0 && width <= MaxDecodedPixels / height;
}

/**
 * Writes @p image into @p rgba as 8-bit RGBA rows. An image without alpha comes out opaque:
 * its alpha samples are never read, since some coders (HEIC/AVIF) leave them unwritten, and
 * they would hold whatever the memory held before.
 */
void exportRgba(Magick::Image &image, std::uint8_t *rgba)
{
    const std::size_t width = image.columns();
    const std::size_t height = image.rows();
    if (image.matte()) {
        image.write(0, 0, width, height, "RGBA", Magick::CharPixel, rgba);
        return;
    }
    image.write(0, 0, width, height, "RGB", Magick::CharPixel, rgba);
    // Spread the packed samples from the last pixel back: a pixel's RGBA slot never starts
    // before its RGB, so no sample is overwritten before it has been moved.
    for (std::size_t i = width * height; i-- > 0;) {
        const std::uint8_t red = rgba[3 * i], green = rgba[3 * i + 1], blue = rgba[3 * i + 2];
        rgba[4 * i] = red;
        rgba[4 * i + 1] = green;
        rgba[4 * i + 2] = blue;
        rgba[4 * i + 3] = 0xff;
    }
}

int decode(const std::uint8_t *bytes, std::size_t size, const char *coder, int maxSide,
           QuarrowBuffer *rgba, int *width, int *height)
{
    const CLocaleScope cLocale;
    prepare();
    try {
        const Magick::Blob blob(bytes, size);
        if (!decodable(blob, coder))
            return 0;
        Magick::Image image;
        PingClock clock{std::chrono::steady_clock::now() + PingTimeLimit};
        bound(image, clock, coder);
        // Coders that can decode at a fraction of the size (JPEG) stop at about twice the side.
        const std::string hint = std::to_string(2 * maxSide) + 'x' + std::to_string(2 * maxSide);
        image.defineValue("jpeg", "size", hint);
        image.read(blob);
        if (clock.expired || image.columns() == 0 || image.rows() == 0)
            return 0;
        if (int(image.columns()) > maxSide || int(image.rows()) > maxSide)
            image.thumbnail(Magick::Geometry(std::size_t(maxSide), std::size_t(maxSide)));
        std::uint8_t *pixels = rgba->allocate(rgba->context, image.columns() * image.rows() * 4);
        if (!pixels)
            return 0;
        exportRgba(image, pixels);
        *width = int(image.columns());
        *height = int(image.rows());
        return 1;
    } catch (...) {
        return 0;
    }
}

constexpr QuarrowMagickModule Module{QUARROW_MODULE_VERSION, prepare, detectCoder, ping, decode};

} // namespace

extern "C" __attribute__((visibility("default"))) const QuarrowMagickModule *quarrow_magick_module()
{
    return &Module;
}
