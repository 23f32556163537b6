#pragma once

#include "source.h"

#include <cstdint>
#include <optional>

namespace quarrow::imageinfo {

/**
 * The EXIF orientation (1 to 8, 0 when the EXIF gives none) of a PNG text chunk (tEXt, zTXt or
 * iTXt, @p type) whose data, @p length bytes at @p data, holds EXIF as a "Raw profile type exif"
 * (or "APP1"): a line naming the profile, its length in bytes, then the bytes in hex, the way
 * some programs keep EXIF in a PNG without an eXIf chunk. nullopt when the chunk holds no such
 * profile. Reads at most a bounded part of the chunk and of what it inflates to.
 */
std::optional<int> rawProfileOrientation(const Source &src, std::uint64_t data,
                                         std::uint32_t length, const char *type);

} // namespace quarrow::imageinfo
