#pragma once

#include "imageproperties.h"
#include "source.h"

#include <filesystem>
#include <optional>
#include <span>

namespace quarrow::imageinfo {

/**
 * What a probe answers: nullopt when the content is not its format (the next probe is tried);
 * a value when it is, with valid == false when the file is of the format but unreadable.
 */
using ProbeResult = std::optional<ImageProperties>;

/** Largest width or height a probe accepts; larger values make the file unreadable. */
inline constexpr std::uint32_t MaxDimension = 1u << 20;

/** A resolution in dots per inch rounded to an integer; 0 for none, NaN or negative values. */
inline int roundDpi(double dotsPerInch)
{
    if (!(dotsPerInch > 0.0))
        return 0;
    if (dotsPerInch >= 2147483647.0)
        return 2147483647;
    return int(dotsPerInch + 0.5);
}

/** The value a probe gives for a file of its format that cannot be read, and why. */
inline ImageProperties unreadable(Unreadable reason = Unreadable::Damaged)
{
    ImageProperties p;
    p.unreadable = reason;
    return p;
}

/**
 * The value for a file of the format whose header declares an unusable size: too large when
 * a side lies beyond MaxDimension, else damaged.
 */
inline ImageProperties unreadableBySize(std::uint64_t width, std::uint64_t height)
{
    return unreadable(width > MaxDimension || height > MaxDimension ? Unreadable::TooLarge
                                                                    : Unreadable::Damaged);
}

/** The value a probe gives for a file it read. */
inline ImageProperties readable(int width, int height, int bitsPerSample, int samplesPerPixel,
                                int dpiX = 0)
{
    return ImageProperties{true, width, height, bitsPerSample, samplesPerPixel, dpiX};
}

ProbeResult probeJpeg(const Source &src);
ProbeResult probePng(const Source &src);
ProbeResult probeGif(const Source &src);
ProbeResult probeBmp(const Source &src);
ProbeResult probeTiff(const Source &src);
ProbeResult probeWebp(const Source &src);
ProbeResult probePcx(const Source &src);
ProbeResult probeDcx(const Source &src); ///< DCX: its first page, a PCX image
ProbeResult probeJng(const Source &src);
ProbeResult probeIco(const Source &src); ///< ICO and CUR (first directory entry)
ProbeResult probeTga(const Source &src);
ProbeResult probePnm(const Source &src); ///< PBM, PGM, PPM, PAM
ProbeResult probePsd(const Source &src);
ProbeResult probeJpeg2000(const Source &src); ///< JP2 and raw codestream
ProbeResult probeHeif(const Source &src);     ///< HEIF, HEIC, AVIF
ProbeResult probeWbmp(const Source &src);
ProbeResult probeDds(const Source &src);

/** The PNG probe on a PNG stream starting at file offset @p base (ICO entries hold them). */
ProbeResult probePngAt(const Source &src, std::uint64_t base);
/**
 * Reads the BMP information header (any of the 12- to 124-byte forms) at file offset @p pos;
 * nullopt when its size field is not one of them, unreadable when it is cut short.
 */
ProbeResult readDibHeader(const Source &src, std::uint64_t pos);

/**
 * The content probes of the format registry in order, weakest signature last. nullopt when
 * none of them recognises the content. Reads nothing but @p src, so it runs on memory as well.
 */
ProbeResult probeContent(const Source &src);

/** True when the file name carries one of the camera RAW extensions. */
bool hasRawExtension(const std::filesystem::path &path);
/**
 * Camera RAW through LibRaw (its module loaded on first use), for a file whose name has a RAW
 * extension or whose content a RAW signature. LibRaw reads @p src; the path is not opened again.
 * Without the module such a file has no reader (Unreadable::NoReader), unless a probe other
 * than TIFF's (or X3F's) knows its content.
 */
ProbeResult readLibRaw(const Source &src, const std::filesystem::path &path);
/**
 * Anything else ImageMagick knows, through Magick++ ping (its module loaded on first use);
 * @p path gives only an extension as a hint for formats without a signature. Without the
 * module, a name with the extension of a format it would read gives Unreadable::NoReader, any
 * other nullopt.
 */
ProbeResult readWithMagick(const Source &src, const std::filesystem::path &path);

} // namespace quarrow::imageinfo
