/*
 * Declines each source unread, so probeChain goes on to ICO.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeBmp(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
