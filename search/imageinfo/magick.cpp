#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult readWithMagick(const std::filesystem::path &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
