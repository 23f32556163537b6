#pragma once

#include "probes.h"

#include <optional>
#include <string_view>

namespace quarrow::imageinfo {

/** The attributes of an SVG root element that decide its size, as written. */
struct SvgRoot
{
    std::optional<std::string_view> width, height, viewBox;

    /** Keeps @p value when @p name is one of them and the first of its name. */
    void set(std::string_view name, std::string_view value);
};

/**
 * The picture's size in CSS pixels (96 per inch) as a renderer takes it from the root: width
 * and height (a length in px, pt, pc, mm, cm or in, a plain number in px, or a percentage of
 * the viewBox), a side that is missing (or "auto") taken from the viewBox, scaled to keep its
 * aspect when the other side is given. A length is cut to whole pixels, a size that comes from
 * the viewBox rounded. Unreadable when a value is malformed, negative or zero, or when there is
 * no viewBox to give what the lengths leave open; too large beyond MaxDimension.
 */
ProbeResult svgSize(const SvgRoot &root);

} // namespace quarrow::imageinfo
