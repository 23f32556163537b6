#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarrow::imageinfo {

/** Pixels of a decoded image, 8-bit RGBA, rows top to bottom without padding. */
struct DecodedPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/**
 * Sets the general decoder up now (it is otherwise set up on first use). Call it before other
 * threads use libtiff: setting up swaps libtiff's process-wide handlers for a moment.
 */
void prepareMagick();

/**
 * Decodes the first image in @p bytes with the general decoder, scaled to fit a square of
 * @p maxSide pixels. Only the formats of the property reader's allow-list are decoded (none
 * that runs other programs or opens other files); @p extension ("psd", may be empty) helps
 * with formats that have no signature. Nothing for anything else, on any error, or when the
 * decoder's module cannot be loaded.
 */
std::optional<DecodedPixels> decodeWithMagick(std::span<const std::uint8_t> bytes,
                                              const std::string &extension, int maxSide);

} // namespace quarrow::imageinfo
