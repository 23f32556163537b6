#include "probes.h"

namespace quarrow::imageinfo {

namespace {

using Probe = ProbeResult (*)(const Source &);

// Strong signatures first. BMP's two letters are backed by a header size check, ICO's four
// bytes by a look at its first image; PCX, TGA (no signature at all) and WBMP come last so
// they never take a file a stronger probe knows.
constexpr Probe Chain[] = {
    probeJpeg, probePng, probeGif, probeTiff, probeWebp, probePsd, probeJpeg2000, probeHeif,
    probeDds,  probeBmp, probeIco, probePnm,  probePcx,  probeTga, probeWbmp,
};

} // namespace

ProbeResult probeContent(const Source &src)
{
    for (Probe probe : Chain) {
        if (auto result = probe(src))
            return result;
    }
    return std::nullopt;
}

} // namespace quarrow::imageinfo
