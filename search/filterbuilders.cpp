/*
 * Writes chosen values as filter rows, each a keyword and a parameter text. Builders with whole
 * numbers go through row(), which takes the values by position, so the order in the braces must be
 * that of FilterKeys() for the kind. FormatRow() writes its text itself, because its value is a
 * list of names.
 */
#include "filterbuilders.h"

#include "filterparams.h"

#include <algorithm>

namespace quarrow {

namespace {

FilterEntry row(FilterKind kind, const QList<int> &values)
{
    return {FilterKindKeyword(kind), FormatFilterParams(kind, values)};
}

} // namespace

FilterEntry WidthHeightRow(int condition, int width, int height)
{
    return row(FilterKind::WidthHeight, {condition, width, height});
}

FilterEntry WidthRow(int condition, int width)
{
    return row(FilterKind::Width, {condition, width});
}

FilterEntry HeightRow(int condition, int height)
{
    return row(FilterKind::Height, {condition, height});
}

FilterEntry LandscapePortraitRow(bool portrait)
{
    return row(FilterKind::LandscapePortrait, {portrait ? 1 : 0});
}

FilterEntry ColorFormatRow(int colorIndex)
{
    return row(FilterKind::ColorFormat, {colorIndex});
}

FilterEntry FileSizeRow(int condition, int kilobytes)
{
    return row(FilterKind::FileSize, {condition, kilobytes});
}

FilterEntry ResolutionRow(int condition, int dpi)
{
    return row(FilterKind::Resolution, {condition, dpi});
}

FilterEntry MegapixelsRow(int condition, int tenths)
{
    return row(FilterKind::Megapixels, {condition, tenths});
}

FilterEntry AspectRatioRow(int condition, int ratioW, int ratioH, int tolerancePercent)
{
    // The names refer to the two parameters rather than to copies. For 9:16, longer is 16 and is
    // written first; equal sides stay as they are.
    const auto [shorter, longer] = std::minmax(ratioW, ratioH);
    return row(FilterKind::AspectRatio, {condition, longer, shorter, tolerancePercent});
}

FilterEntry FormatRow(const QStringList &formats)
{
    const FilterKind kind = FilterKind::Format;
    // An empty list still writes the key, as "Formats=;".
    return {FilterKindKeyword(kind), FilterKeys(kind).first() + u'=' + formats.join(u',') + u';'};
}

} // namespace quarrow
