#include "probes.h"

#include <cstdint>
#include <cstdlib>

using namespace quarrow::imageinfo;

// Runs the content probes over memory. Besides crashes and sanitizer reports, an answer
// that claims a readable image with impossible values is a fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Source src{std::span(data, size)};
    const ProbeResult result = probeContent(src);
    if (!result || !result->valid)
        return 0;
    const auto &p = *result;
    const bool sane = p.width > 0 && p.height > 0 && std::uint32_t(p.width) <= MaxDimension &&
                      std::uint32_t(p.height) <= MaxDimension && p.bitsPerSample > 0 &&
                      p.samplesPerPixel > 0 && p.dpiX >= 0;
    if (!sane)
        std::abort();
    return 0;
}
