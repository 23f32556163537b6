#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quarrow::imageinfo {

/** The JPEG preview a camera stored in a RAW file, and how to show the image upright. */
struct RawPreview
{
    std::vector<std::uint8_t> jpeg;
    int imageWidth = 0; ///< the developed image, as stored, for comparing shapes
    int imageHeight = 0;
    int flip = 0; ///< LibRaw's orientation: 0 none, 3 half turn, 5 quarter left, 6 quarter right
};

/**
 * The embedded JPEG preview of the camera RAW file at @p path (by its extension), read
 * through LibRaw without developing the image. Nothing when the file has none, or no JPEG one,
 * or when LibRaw's module cannot be loaded.
 */
std::optional<RawPreview> readRawPreview(const std::filesystem::path &path);

} // namespace quarrow::imageinfo
