#pragma once

#include <QIcon>
#include <QImage>

namespace quarrow {

/** The pictures of the main window, drawn here so that they look alike at every size. */
enum class AppIcon
{
    Application,
    FilesTab,
    FiltersTab,
    ResultTab,
    ZoomIn,
    ZoomOut,
    Display,
    Sort,
    Export,
    Help,
    WebPage,
    Email,
    About,
};

/** Returns the picture @p which, drawn at the usual icon sizes. */
QIcon AppIconFor(AppIcon which);

/** Draws the picture @p which into a square image of @p size pixels. */
QImage AppIconImage(AppIcon which, int size);

} // namespace quarrow
