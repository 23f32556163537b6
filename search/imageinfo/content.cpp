#include "probes.h"

namespace quarrow::imageinfo {

namespace {

// Strong signatures first. BMP's two letters are backed by a header size check, ICO's four
// bytes by a look at its first image; PCX, TGA (no signature at all) and WBMP come last so
// they never take a file a stronger probe knows.
constexpr NamedProbe Chain[] = {
    {"JPEG", probeJpeg},
    {"PNG", probePng},
    {"GIF", probeGif},
    {"TIFF", probeTiff},
    {"WebP", probeWebp},
    {"PSD", probePsd},
    {"JPEG 2000", probeJpeg2000},
    {"HEIF", probeHeif},
    {"DDS", probeDds},
    {"BMP", probeBmp},
    {"ICO", probeIco},
    {"PNM", probePnm},
    {"PCX", probePcx},
    {"TGA", probeTga},
    {"WBMP", probeWbmp},
};

} // namespace

ProbeResult probeChain(std::span<const NamedProbe> chain, const Source &src)
{
    for (const NamedProbe &probe : chain) {
        if (auto result = probe.probe(src)) {
            result->format = probe.format;
            return result;
        }
    }
    return std::nullopt;
}

ProbeResult probeContent(const Source &src)
{
    return probeChain(Chain, src);
}

} // namespace quarrow::imageinfo
