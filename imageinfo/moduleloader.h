#pragma once

#include "imageproperties.h"
#include "modules/moduleabi.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace quarrow::imageinfo {

/**
 * The folder the modules are loaded from: the program's library folder when the program is
 * installed, else the executable's own folder (a build tree or a copied folder). Empty when
 * the executable cannot be found.
 */
std::filesystem::path moduleFolder();

/**
 * The camera RAW module, loaded on the first call from moduleFolder() by its absolute path.
 * nullptr when it cannot be loaded or speaks another interface version; the first call then
 * prints one warning naming the file and the reason.
 */
const QuarrowRawModule *rawModule();

/** The general decoder's module, on the terms of rawModule(). */
const QuarrowMagickModule *magickModule();

/**
 * The properties in @p facts: damaged when the module could not read them, too large when a
 * side lies beyond MaxDimension. An orientation outside 1 to 8 is dropped.
 */
ImageProperties propertiesOf(const QuarrowImageFacts &facts);

/** A buffer a module fills by resizing @p bytes (which must outlive the call). */
QuarrowBuffer bufferInto(std::vector<std::uint8_t> &bytes);

} // namespace quarrow::imageinfo
