/*
 * Takes no source; nullopt lets probeChain go on to PSD.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeWebp(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
