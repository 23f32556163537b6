#pragma once

#include "imageproperties.h"

#include <filesystem>
#include <optional>

namespace quarrow::index {

class PropertyIndex;

/**
 * ReadImageFile() with @p index in front: the remembered answer when the file's status now
 * equals the one it was read at in every field (device, inode, size, modification and change
 * time) and the same reader version read it; else a fresh read, remembered with the status of
 * the open file for next time unless the file changed within two seconds of the read (a time
 * stamp too coarse to tell a later change from this one).
 */
std::optional<ImageFile> ReadThroughIndex(PropertyIndex &index, const std::filesystem::path &path);

} // namespace quarrow::index
