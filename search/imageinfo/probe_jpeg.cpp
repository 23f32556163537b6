/*
 * First in the chain; its constant nullopt passes each source to PNG.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeJpeg(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
