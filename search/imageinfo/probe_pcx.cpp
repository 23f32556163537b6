/*
 * Claims no source: the nullopt makes probeChain move to TGA.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probePcx(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
