/*
 * Gives nullopt without touching the source, which sends probeChain on to BMP.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeDds(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
