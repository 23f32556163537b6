#pragma once

#include <string_view>
#include <vector>

namespace quarrow {

/**
 * Every name ImageProperties::format can take, each once: the registry's formats in the order
 * they are tried, then the coders the general decoder is allowed to use ("XCF", "MIFF", ...).
 */
const std::vector<std::string_view> &KnownFormatNames();

} // namespace quarrow
