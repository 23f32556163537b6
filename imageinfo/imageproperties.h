#pragma once

#include "filetime.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace quarrow {

/**
 * The version of what the reader answers. Raise it with every change that can change an answer
 * for some file (a probe, a rule, a module): answers remembered by an older version are then
 * read again.
 */
inline constexpr int kReaderVersion = 1;

/** Why a file's properties could not be read. */
enum class Unreadable : std::uint8_t
{
    None,          ///< the properties were read (or never asked for)
    UnknownFormat, ///< no reader recognises the content
    Damaged,       ///< a reader recognises the format, but the file is broken or cut short
    NoReader,      ///< the format's reader is not installed on this system
    TooLarge,      ///< the file or its image is larger than is safe to read
    NoPermission,  ///< the file may not be read
    Gone,          ///< the file is no longer there, or no longer a regular file
};

/**
 * The fixed English key of @p reason, for machine-readable output: "unknown_format",
 * "damaged", "no_reader", "too_large", "no_permission", "gone"; an empty text for None.
 */
const char *UnreadableKey(Unreadable reason);

/** What one image file declares about its main image. */
struct ImageProperties
{
    bool valid = false; ///< false when no reader understood the file
    int width = 0;      ///< pixels of the first (main) image, as stored
    int height = 0;
    int bitsPerSample = 0;   ///< bits of one stored sample; palette: bits of the index
    int samplesPerPixel = 0; ///< channels stored: palette/grey 1, grey+alpha 2, RGB 3, RGBA/CMYK 4
    int dpiX = 0;            ///< horizontal dots per inch, rounded; 0 when the file gives none
    /** The name of the format that answered ("JPEG", "RAW", "XCF"), also for a file of that
     *  format that cannot be read; nullptr when no reader recognised the file. */
    const char *format = nullptr;
    /** Why the properties could not be read; None when valid. */
    Unreadable unreadable = Unreadable::None;
    /** The EXIF orientation, 1 to 8 (1: stored upright, 5 to 8: shown turned a quarter);
     *  0 when the file gives none. */
    int orientation = 0;

    int bitsPerPixel() const { return bitsPerSample * samplesPerPixel; }
    /** Whether the picture is shown turned a quarter (orientations 5 to 8), its sides swapped. */
    bool turnedQuarter() const { return orientation >= 5 && orientation <= 8; }
    /** The width as the picture is shown, its orientation applied. */
    int shownWidth() const { return turnedQuarter() ? height : width; }
    /** The height as the picture is shown, its orientation applied. */
    int shownHeight() const { return turnedQuarter() ? width : height; }
    friend bool operator==(const ImageProperties &, const ImageProperties &) = default;
};

/**
 * Reads the properties of the image at @p path. The format is found from the content
 * (camera RAW extensions go to the RAW reader first). Never throws; a file that cannot be
 * read gives valid == false and the reason in ImageProperties::unreadable (Gone when the path
 * names no regular file).
 */
ImageProperties ReadImageProperties(const std::filesystem::path &path);

/** A regular file's status (size, times, device and inode) and image properties. */
struct ImageFile
{
    std::uint64_t size = 0;
    FileTime modified; ///< last modification
    ImageProperties properties;
    std::uint64_t device = 0; ///< with the inode, which file this is
    std::uint64_t inode = 0;
    FileTime changed; ///< last status change
};

/**
 * ReadImageProperties() with the file's status, from one open: the status is that of the
 * open file, so no separate status call is made. Nothing when @p path names no regular file;
 * a regular file that cannot be opened (no read permission) gives its status and properties
 * that are not valid, with the reason.
 */
std::optional<ImageFile> ReadImageFile(const std::filesystem::path &path);

} // namespace quarrow
