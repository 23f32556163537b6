#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quarrow::imageinfo {

/**
 * Whether @p head, a file's first bytes, carries one of the signatures by which ImageMagick
 * picks one of the coders we allow. A file without one reaches those coders only through its
 * name's extension.
 */
bool hasAllowedCoderSignature(std::span<const std::uint8_t> head);

/** The names of the ImageMagick coders we allow, as ImageProperties::format gives them. */
std::span<const std::string_view> allowedMagickCoders();

} // namespace quarrow::imageinfo
