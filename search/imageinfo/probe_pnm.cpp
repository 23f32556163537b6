/*
 * Ignores the source and yields nullopt, handing it on to PCX.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probePnm(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
