#pragma once

#include <cstdint>
#include <filesystem>

namespace quarrow {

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

    int bitsPerPixel() const { return bitsPerSample * samplesPerPixel; }
    friend bool operator==(const ImageProperties &, const ImageProperties &) = default;
};

/**
 * Reads the properties of the image at @p path. The format is found from the content
 * (camera RAW extensions go to the RAW reader first). Never throws; a file no reader
 * understands gives a default ImageProperties with valid == false.
 */
ImageProperties ReadImageProperties(const std::filesystem::path &path);

/**
 * ReadImageProperties() of a file whose status the caller has just taken: a regular file of
 * @p size bytes. The file is opened without a second status call.
 */
ImageProperties ReadImageProperties(const std::filesystem::path &path, std::uint64_t size);

} // namespace quarrow
