#include "registry.h"

#include "other_formats.h"
#include "raw_x3f.h"

#include <array>

namespace quarrow::imageinfo {

namespace {

template <ProbeResult (*Probe)(const Source &)>
ProbeResult byContent(const Source &src, const std::filesystem::path &)
{
    return Probe(src);
}

// Content probes: strong signatures first. BMP's two letters are backed by a header size
// check, ICO's four bytes by a look at its first image; PCX, TGA (no signature at all) and
// WBMP come last so they never take a file a stronger probe knows.
constexpr FormatEntry Registry[] = {
    {"JPEG", Tier::Content, byContent<probeJpeg>},
    {"PNG", Tier::Content, byContent<probePng>},
    {"JNG", Tier::Content, byContent<probeJng>},
    {"GIF", Tier::Content, byContent<probeGif>},
    {"TIFF", Tier::Content, byContent<probeTiff>},
    {"WebP", Tier::Content, byContent<probeWebp>},
    {"DCX", Tier::Content, byContent<probeDcx>},
    {"PSD", Tier::Content, byContent<probePsd>},
    {"JPEG 2000", Tier::Content, byContent<probeJpeg2000>},
    {"HEIF", Tier::Content, byContent<probeHeif>},
    {"DDS", Tier::Content, byContent<probeDds>},
    {"BMP", Tier::Content, byContent<probeBmp>},
    {"ICO", Tier::Content, byContent<probeIco>},
    {"PNM", Tier::Content, byContent<probePnm>},
    {"PCX", Tier::Content, byContent<probePcx>},
    {"TGA", Tier::Content, byContent<probeTga>},
    {"WBMP", Tier::Content, byContent<probeWbmp>},
    {"RAW", Tier::Raw, readLibRaw},
    {"RAW", Tier::Raw, byContent<probeX3f>}, // X3F, which LibRaw no longer reads
    {"DCM", Tier::HeaderOnly, byContent<probeDicom>},
    {"DPX", Tier::HeaderOnly, byContent<probeDpx>},
    {"PCD", Tier::HeaderOnly, byContent<probePcd>},
    {"PICT", Tier::HeaderOnly, byContent<probePict>},
    {"XCF", Tier::HeaderOnly, byContent<probeXcf>},
    {"MIFF", Tier::HeaderOnly, byContent<probeMiff>},
    {"SVG", Tier::HeaderOnly, byContent<probeSvg>}, // also compressed (.svgz)
    {"Magick++", Tier::Library, readWithMagick},    // names the ImageMagick coder that read it
};

// A probe that knows the signature has the last word, valid or not: a broken PNG must not
// reach a reader that guesses, and Magick++ would decode whole images of formats the probes
// read from their headers.
constexpr std::array<Tier, 4> ByContent = {Tier::Content, Tier::Raw, Tier::HeaderOnly,
                                           Tier::Library};
constexpr std::array<Tier, 4> RawNameFirst = {Tier::Raw, Tier::Content, Tier::HeaderOnly,
                                              Tier::Library};

Dispatched readTierEntry(Tier tier, const Source &src, const std::filesystem::path &path)
{
    for (const FormatEntry &entry : Registry) {
        if (entry.tier != tier)
            continue;
        if (auto result = entry.read(src, path)) {
            if (!result->format)
                result->format = entry.format;
            return {std::move(result), &entry};
        }
    }
    return {};
}

} // namespace

std::span<const FormatEntry> formatRegistry()
{
    return Registry;
}

Dispatched dispatch(const Source &src, const std::filesystem::path &path)
{
    for (Tier tier : hasRawExtension(path) ? RawNameFirst : ByContent) {
        if (Dispatched found = readTierEntry(tier, src, path); found.entry)
            return found;
    }
    return {};
}

ProbeResult readTier(Tier tier, const Source &src, const std::filesystem::path &path)
{
    return readTierEntry(tier, src, path).result;
}

ProbeResult probeContent(const Source &src)
{
    return readTier(Tier::Content, src, {});
}

} // namespace quarrow::imageinfo
