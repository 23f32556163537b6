#include "probes.h"

namespace quarrow {

using namespace imageinfo;

namespace {

ProbeResult readRawNamed(const std::filesystem::path &path, const Source &src)
{
    ProbeResult raw = readRaw(path, src);
    if (raw)
        raw->format = "RAW";
    return raw;
}

} // namespace

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    auto src = Source::open(path);
    if (!src)
        return {};
    const bool rawName = hasRawExtension(path);
    if (rawName) {
        if (auto raw = readRawNamed(path, *src))
            return *raw;
    }
    // A probe that knows the signature has the last word, valid or not: a broken PNG must
    // not reach a reader that guesses, and Magick++ would decode whole images of formats
    // the probes read from their headers.
    if (auto known = probeContent(*src))
        return *known;
    if (!rawName) {
        if (auto raw = readRawNamed(path, *src))
            return *raw;
    }
    if (auto other = readWithMagick(path, *src))
        return *other;
    return {};
}

} // namespace quarrow
