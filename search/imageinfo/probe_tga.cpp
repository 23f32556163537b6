/*
 * Passes on each source with nullopt, leaving WBMP as probeChain's last try.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeTga(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
