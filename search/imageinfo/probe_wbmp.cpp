/*
 * Last in the chain: its nullopt makes probeContent return nullopt too.
 */
#include "probes.h"

namespace quarrow::imageinfo {

ProbeResult probeWbmp(const Source &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
