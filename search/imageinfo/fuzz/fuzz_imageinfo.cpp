#include "other_formats.h"
#include "probes.h"
#include "raw_x3f.h"

#include <cstdint>
#include <cstdlib>

using namespace quarrow::imageinfo;

namespace {

// Besides crashes and sanitizer reports, an answer that claims a readable image with
// impossible values is a fault.
void check(const ProbeResult &result)
{
    if (!result || !result->valid)
        return;
    const auto &p = *result;
    const bool sane = p.width > 0 && p.height > 0 && std::uint32_t(p.width) <= MaxDimension &&
                      std::uint32_t(p.height) <= MaxDimension && p.bitsPerSample > 0 &&
                      p.samplesPerPixel > 0 && p.dpiX >= 0;
    if (!sane)
        std::abort();
}

} // namespace

// The content probes in their order, then each header reader that runs outside that chain
// (before Magick++, or for RAW files), all over the same memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Source src{std::span(data, size)};
    check(probeContent(src));
    for (auto probe : {probeDicom, probeDpx, probePict, probePcd})
        check(probe(src));
    if (isX3f(src))
        check(readX3f(src));
    return 0;
}
