#pragma once

#include "resultfacts.h"

#include <optional>
#include <QString>

namespace quarrow {

/** One text a grid cell can show about its file. */
enum class CellText
{
    None,
    FileName,
    FilePath,
    Dimensions,
    FileSize,
    DimensionsAndSize,
    Date,
};

/** How the cells of a style are laid out. */
enum class CellLayout
{
    Grid,     ///< fixed cells, as many per line as fit
    WideGrid, ///< cells stretched so the columns fill the view's width
    Rows,     ///< one file per line: thumbnail, then its texts side by side
};

/** A display style of the result grid, as the display menu offers it. */
struct DisplayStyle
{
    int number = -1; ///< the value kept in the DisplayStyle setting
    const char *name = "";
    CellText top = CellText::None;
    CellText info = CellText::None;
    CellText bottom = CellText::None;
    CellLayout layout = CellLayout::Grid;
    double zoom = 100; ///< the style's own zoom in percent, applied with the style
};

/** The four styles of the display menu, in menu order: Flat, FlatAndWide, Columns, Filenames. */
const DisplayStyle *DisplayStyles();
constexpr int DisplayStyleCount = 4;

/** The style of setting value @p number; nothing for 1 or any value no menu item has. */
std::optional<DisplayStyle> DisplayStyleFor(int number);

/** The grid before any style is applied: plain thumbnails, no texts. */
DisplayStyle UnstyledGrid();

/** The text @p kind of the file at @p path for a cell. */
QString CellTextOf(CellText kind, const QString &path, const ResultFacts &facts);

/** Side of a thumbnail cell at 100 % zoom, and the border around the picture inside it. */
constexpr int ThumbCellSize = 130;
constexpr int ThumbBorder = 8;
/** Gap between cells and the margin of the texts. */
constexpr int CellGap = 6;
constexpr int TextMargin = 4;
/** Smallest thumbnail side the zoom goes down to. */
constexpr int MinThumbSide = 16;

/** Zoom In: 1.1 times, kept within the bounds for @p screenHeight. */
double ZoomedIn(double zoom, int screenHeight);
/** Zoom Out: 0.9 times, kept within the bounds for @p screenHeight. */
double ZoomedOut(double zoom, int screenHeight);
/** @p zoom kept so the cell side stays between MinThumbSide and @p screenHeight pixels. */
double BoundedZoom(double zoom, int screenHeight);
/** The cell side in pixels at @p zoom percent. */
int CellSideAt(double zoom);

} // namespace quarrow
