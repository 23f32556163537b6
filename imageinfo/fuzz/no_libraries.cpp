#include "probes.h"

// The fuzzer works on memory: the readers backed by LibRaw and Magick++ take files and are
// left out, so their registry entries answer nothing here.
namespace quarrow::imageinfo {

bool hasRawExtension(const std::filesystem::path &)
{
    return false;
}

ProbeResult readLibRaw(const Source &, const std::filesystem::path &)
{
    return std::nullopt;
}

ProbeResult readWithMagick(const Source &, const std::filesystem::path &)
{
    return std::nullopt;
}

} // namespace quarrow::imageinfo
