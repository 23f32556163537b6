#include "formatnames.h"

#include "magicksignatures.h"
#include "registry.h"

#include <algorithm>

namespace quarrow {

namespace {

std::vector<std::string_view> collectFormatNames()
{
    std::vector<std::string_view> names;
    const auto add = [&names](std::string_view name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    for (const imageinfo::FormatEntry &entry : imageinfo::formatRegistry()) {
        // The general decoder's entry answers with the name of the coder that read the file.
        if (entry.tier != imageinfo::Tier::Library)
            add(entry.format);
    }
    for (std::string_view coder : imageinfo::allowedMagickCoders())
        add(coder);
    return names;
}

} // namespace

const std::vector<std::string_view> &KnownFormatNames()
{
    static const std::vector<std::string_view> names = collectFormatNames();
    return names;
}

} // namespace quarrow
