/*
 * Yields nullopt unconditionally, after which probeChain calls the JPEG 2000 probe.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probePsd(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
