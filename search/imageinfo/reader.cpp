#include "registry.h"

namespace quarrow {

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    const auto src = imageinfo::Source::open(path);
    if (!src)
        return {};
    return imageinfo::dispatch(*src, path).result.value_or(ImageProperties{});
}

} // namespace quarrow
