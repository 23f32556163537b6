#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probePng(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
