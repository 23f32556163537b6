#include "probes.h"

namespace quarrow::imageinfo {

bool hasRawExtension(const std::filesystem::path &)
{
    return false;
}

ProbeResult readRaw(const std::filesystem::path &, const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
