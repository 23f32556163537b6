#pragma once

#include <QIcon>

namespace quarrow {

/** The pictures of the main window, drawn here so that they look alike at every size. */
enum class AppIcon
{
    FilesTab,
    FiltersTab,
    ResultTab,
    ZoomIn,
    ZoomOut,
    Display,
    Export,
    Help,
    WebPage,
    Email,
    About,
};

/** Returns the picture @p which, drawn at the usual icon sizes. */
QIcon AppIconFor(AppIcon which);

} // namespace quarrow
