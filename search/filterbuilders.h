#pragma once

#include "filterentry.h"

#include <QStringList>

namespace quarrow {

/**
 * The rows the filter dialogs add on OK, one builder per kind: the kind keyword and the
 * parameter string with the values in the kind's key order. Anything that makes a row from
 * chosen values (a dialog, a command-line option) calls these, so a row made either way is the
 * same text and is judged the same. Values are taken as they are: a condition outside 0 to 2
 * or a colour index outside 0 to 3 is written too, as a dialog writes it.
 */
FilterEntry WidthHeightRow(int condition, int width, int height);
FilterEntry WidthRow(int condition, int width);
FilterEntry HeightRow(int condition, int height);
/** Orientation 0 (landscape) or 1 (portrait), as the orientation dialog writes its choice. */
FilterEntry LandscapePortraitRow(bool portrait);
/** @p colorIndex: 0 = 32 bits, 1 = 24 bits, 2 = 256 colours, 3 = black and white. */
FilterEntry ColorFormatRow(int colorIndex);
/** @p kilobytes in units of 1024 bytes. */
FilterEntry FileSizeRow(int condition, int kilobytes);
FilterEntry ResolutionRow(int condition, int dpi);
/** @p tenths of a megapixel: 120 is 12.0 megapixels (12,000,000 pixels). */
FilterEntry MegapixelsRow(int condition, int tenths);
/**
 * The ratio @p ratioW : @p ratioH written with the larger part first (9:16 becomes 16:9, as
 * the ratio is judged in either orientation); @p tolerancePercent applies to "equals".
 */
FilterEntry AspectRatioRow(int condition, int ratioW, int ratioH, int tolerancePercent);
/** The format names @p formats in their order, e.g. "Formats=JPEG,PNG;". */
FilterEntry FormatRow(const QStringList &formats);

} // namespace quarrow
