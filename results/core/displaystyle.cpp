/*
 * Keeps the fixed table of grid styles and the arithmetic of the thumbnail zoom. A setting value
 * selects a style, whose fields name the texts of a cell, and CellTextOf produces each from the
 * path and the file's facts. Zoom is a percentage of ThumbCellSize; both zoom steps pass through
 * BoundedZoom, and CellSideAt turns the result into pixels.
 */
#include "displaystyle.h"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QFileInfo>

namespace quarrow {

namespace {

constexpr DisplayStyle Styles[DisplayStyleCount] = {
    {0, "Flat", CellText::FileName, CellText::Dimensions, CellText::FileSize, CellLayout::Grid,
     100},
    {2, "FlatAndWide", CellText::FileName, CellText::FilePath, CellText::DimensionsAndSize,
     CellLayout::WideGrid, 100},
    {3, "Columns", CellText::FileName, CellText::Date, CellText::DimensionsAndSize,
     CellLayout::Rows, 60},
    {4, "Filenames", CellText::None, CellText::None, CellText::FileName, CellLayout::Grid, 100},
};

} // namespace

const DisplayStyle *DisplayStyles()
{
    return Styles;
}

std::optional<DisplayStyle> DisplayStyleFor(int number)
{
    const auto *end = Styles + DisplayStyleCount;
    // The search goes by the number field, not the position: 2 finds the second row, and 1 finds
    // none.
    const auto *it =
        std::find_if(Styles, end, [number](const DisplayStyle &s) { return s.number == number; });
    return it == end ? std::nullopt : std::optional<DisplayStyle>(*it);
}

DisplayStyle UnstyledGrid()
{
    return {};
}

QString CellTextOf(CellText kind, const QString &path, const ResultFacts &facts)
{
    switch (kind) {
    case CellText::None:
        return {};
    case CellText::FileName:
        return QFileInfo(path).fileName();
    case CellText::FilePath:
        return QDir::toNativeSeparators(path);
    case CellText::Dimensions:
        return DimensionsText(facts);
    case CellText::FileSize:
        return facts.known ? ReadableSize(facts.size) : QString();
    case CellText::DimensionsAndSize:
        return DimensionsAndSizeText(facts);
    case CellText::Date:
        return DateText(facts);
    }
    return {};
}

double BoundedZoom(double zoom, int screenHeight)
{
    // 100 * 16 / 130 is about 12.3 percent, and a screen 1040 pixels high allows 800. Raising the
    // height to at least MinThumbSide keeps highest from dropping below lowest, which std::clamp
    // requires.
    const double lowest = 100.0 * MinThumbSide / ThumbCellSize;
    const double highest = 100.0 * std::max(screenHeight, MinThumbSide) / ThumbCellSize;
    // NaN would pass through std::clamp unchanged, so it is replaced here, as is infinity.
    if (!std::isfinite(zoom))
        return 100;
    return std::clamp(zoom, lowest, highest);
}

double ZoomedIn(double zoom, int screenHeight)
{
    return BoundedZoom(zoom * 1.1, screenHeight);
}

double ZoomedOut(double zoom, int screenHeight)
{
    return BoundedZoom(zoom * 0.9, screenHeight);
}

int CellSideAt(double zoom)
{
    // Rounds to the nearest pixel: 75 percent is 97.5 and gives 98. The lower limit also covers a
    // zoom that did not go through BoundedZoom.
    return std::max(MinThumbSide, int(std::lround(ThumbCellSize * zoom / 100.0)));
}

} // namespace quarrow
