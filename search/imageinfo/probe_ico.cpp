/*
 * Leaves each source unclaimed, and probeChain carries on with PNM.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeIco(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
