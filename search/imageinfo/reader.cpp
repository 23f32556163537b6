#include "probes.h"

namespace quarrow {

using namespace imageinfo;

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    auto src = Source::open(path);
    if (!src)
        return {};
    using Probe = ProbeResult (*)(const Source &);
    static constexpr Probe probes[] = {probeJpeg, probePng,  probeGif,      probeBmp,
                                       probeTiff, probeWebp, probePsd,      probeJpeg2000,
                                       probeHeif, probeIco,  probePnm,      probeDds,
                                       probePcx,  probeTga,  probeWbmp};
    for (Probe probe : probes) {
        if (auto result = probe(*src))
            return *result;
    }
    return {};
}

} // namespace quarrow
