/*
 * Reads nothing and returns nullopt, so probeChain tries TIFF next.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeGif(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
