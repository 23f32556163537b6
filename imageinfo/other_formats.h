#pragma once

#include "probes.h"

namespace quarrow::imageinfo {

// Header readers for formats otherwise left to Magick++. They read the declared values even
// where the pixel data is missing or cut, and never decode; each answers nullopt when the
// content is not its format.

/** DICOM file (128-byte preamble, "DICM"): Rows, Columns, BitsAllocated, SamplesPerPixel. */
ProbeResult probeDicom(const Source &src);
/** DPX: the image information header and the first image element. */
ProbeResult probeDpx(const Source &src);
/** Macintosh PICT, with or without the 512-byte file preamble: the picture frame. */
ProbeResult probePict(const Source &src);
/** Photo CD image pac: the Base image, as stored. */
ProbeResult probePcd(const Source &src);
/** GIMP XCF: the canvas, base type and precision, and the resolution property. */
ProbeResult probeXcf(const Source &src);
/**
 * MIFF: the key=value text header of the first image, read up to its ":" (at most 64 KiB).
 * nullopt for a longer header, and for the few headers whose properties only the general
 * decoder gives as it always did.
 */
ProbeResult probeMiff(const Source &src);
/**
 * SVG, plain or gzip-compressed: the size of the root svg element, from at most the first
 * SvgTextLimit bytes of the document, which is never rendered and whose entities are never
 * expanded. nullopt for other markup.
 */
ProbeResult probeSvg(const Source &src);

} // namespace quarrow::imageinfo
