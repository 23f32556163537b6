/*
 * Recognises no source; on its nullopt probeChain turns to WebP.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeTiff(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
