#include "fitonscreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarrow {

namespace {

// The frame is not known before the window is shown: room for a usual title bar and border.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

} // namespace

void FitDialogOnScreen(QWidget &dialog, const QWidget *parent)
{
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize room = screen->availableGeometry().size() - QSize(kFrameWidth, kFrameHeight);
    const QSize size = dialog.size();
    if (size.width() <= room.width() && size.height() <= room.height())
        return;
    dialog.resize(size.boundedTo(room));
}

} // namespace quarrow
