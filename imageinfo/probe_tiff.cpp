/*
 * Takes everything from the first IFD: the header locates it, and its fields give size, sample
 * layout, resolution and orientation. Content without a TIFF header yields nullopt, while any
 * later failure yields an unreadable result.
 */
#include "probes.h"
#include "tiff.h"

namespace quarrow::imageinfo {

namespace {

constexpr std::uint64_t MaxBitsPerSample = 64;
constexpr std::uint64_t MaxSamplesPerPixel = 1024;

} // namespace

ProbeResult probeTiff(const Source &src)
{
    const auto header = tiff::readHeader(src, 0);
    if (!header)
        return std::nullopt;
    // The header fills the first 8 bytes, so no IFD can start inside them.
    if (header->firstIfd < 8)
        return unreadable();
    const auto fields = tiff::readIfd(src, *header, header->firstIfd);
    if (!fields || !fields->width || !fields->height)
        return unreadable();
    const std::uint64_t width = *fields->width;
    const std::uint64_t height = *fields->height;
    // Both tags may be absent; TIFF then defaults to 1 bit and 1 sample.
    const std::uint64_t bits = fields->bitsPerSample.value_or(1);
    const std::uint64_t samples = fields->samplesPerPixel.value_or(1);
    if (width == 0 || height == 0 || width > MaxDimension || height > MaxDimension || bits == 0 ||
        bits > MaxBitsPerSample || samples == 0 || samples > MaxSamplesPerPixel)
        return unreadableBySize(width, height);
    auto props = readable(int(width), int(height), int(bits), int(samples), tiff::dpiOf(*fields));
    props.orientation = tiff::orientationOf(*fields);
    return props;
}

} // namespace quarrow::imageinfo
