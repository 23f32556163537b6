#include "registry.h"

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

// Every entry of the format registry on its own, then the dispatch over them all, on the
// same memory.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Source src{std::span(data, size)};
    for (const FormatEntry &entry : formatRegistry())
        check(entry.read(src, "fuzz"));
    check(dispatch(src, "fuzz").result);
    return 0;
}
