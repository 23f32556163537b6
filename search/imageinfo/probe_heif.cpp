/*
 * Answers nullopt whatever the source holds; probeChain then asks DDS.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeHeif(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
