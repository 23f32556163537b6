#include "registry.h"

namespace quarrow {

namespace {

ImageProperties readFrom(const std::optional<imageinfo::Source> &src,
                         const std::filesystem::path &path)
{
    if (!src)
        return {};
    return imageinfo::dispatch(*src, path).result.value_or(ImageProperties{});
}

} // namespace

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    return readFrom(imageinfo::Source::open(path), path);
}

ImageProperties ReadImageProperties(const std::filesystem::path &path, std::uint64_t size)
{
    return readFrom(imageinfo::Source::open(path, size), path);
}

} // namespace quarrow
