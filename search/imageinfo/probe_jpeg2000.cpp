/*
 * Returns nullopt for any content, so probeChain continues with HEIF.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeJpeg2000(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
