/*
 * Moves a window's bounds and state between the settings and the widget, and pulls the window back
 * when it lies off screen. Restoring and the later frame check share two steps: choose the screen
 * that shows most of a rectangle, then fit the rectangle into its free area. Restoring works on
 * the area inside the frame, so the title bar is dealt with separately once the window is shown.
 * Recording saves that same inner area, which lets the values go back unchanged.
 */
#include "windowplacement.h"

#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarrow {

namespace {

constexpr int StateNormal = 0;
constexpr int StateMinimized = 1;
constexpr int StateMaximized = 2;

/** @p bounds shrunk to @p area where larger and moved inside it. */
QRect FitInside(QRect bounds, const QRect &area)
{
    // The size comes first because both moves below compute with it.
    bounds.setSize(bounds.size().boundedTo(area.size()));
    // right() is the last column inside the area, hence the + 1: with columns 0 to 1919 and a
    // width of 800, a left of 1500 becomes 1120.
    bounds.moveLeft(
        std::max(area.left(), std::min(bounds.left(), area.right() - bounds.width() + 1)));
    bounds.moveTop(
        std::max(area.top(), std::min(bounds.top(), area.bottom() - bounds.height() + 1)));
    return bounds;
}

/** The screen showing most of @p bounds; the primary screen when none shows any of it. */
const QScreen *HomeScreen(const QRect &bounds)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    // Starting at 0 with a strict comparison keeps the primary screen when nothing overlaps, and
    // the earlier screen on a tie.
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(bounds);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

/** Where the window opens: the stored bounds, or centred on first start; always on a screen. */
QRect StartBounds(const AppSettings &settings)
{
    QRect bounds(settings.WindowLeft, settings.WindowTop, settings.WindowWidth,
                 settings.WindowHeight);
    const QScreen *screen =
        settings.FirstStart ? QGuiApplication::primaryScreen() : HomeScreen(bounds);
    // Without a screen there is nothing to fit to, so the bounds pass through unchanged.
    if (!screen)
        return bounds;
    const QRect area = screen->availableGeometry();
    if (settings.FirstStart)
        bounds.moveCenter(area.center());
    return FitInside(bounds, area);
}

} // namespace

void RestorePlacement(QWidget &window, const AppSettings &settings)
{
    QRect bounds = StartBounds(settings);
    // Applied after fitting, so the minimum size takes precedence over the free area.
    bounds.setSize(bounds.size().expandedTo(window.minimumSize()));
    // Only maximized is restored; minimized and unknown states open normal.
    if (settings.WindowState == StateMaximized) {
        // Set ahead of the state so that these bounds, not the maximized ones, are what the window
        // returns to.
        window.setGeometry(bounds);
        window.setWindowState(Qt::WindowMaximized);
    } else {
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(bounds);
    }
}

void KeepFrameOnScreen(QWidget &window)
{
    if (window.windowState() != Qt::WindowNoState)
        return;
    const QRect frame = window.frameGeometry();
    const QScreen *screen = HomeScreen(frame);
    if (!screen)
        return;
    const QRect fitted = FitInside(frame, screen->availableGeometry());
    if (fitted == frame)
        return;
    const QRect inner = window.geometry();
    // The frame's thickness on each side. setGeometry takes the inner area, so with a 30 pixel
    // title bar a frame fitted to top 0 needs an inner top of 30.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    window.setGeometry(fitted.marginsRemoved(margins));
}

void ResetPosition(QWidget &window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().topLeft());
    else
        window.move(0, 0);
    window.show();
}

void RecordPlacement(const QWidget &window, AppSettings &settings)
{
    const Qt::WindowStates states = window.windowState();
    // Tested first because a window can be minimized and maximized at once; it is then stored as
    // minimized.
    if (states & Qt::WindowMinimized)
        settings.WindowState = StateMinimized;
    else if (states & Qt::WindowMaximized)
        settings.WindowState = StateMaximized;
    else
        settings.WindowState = StateNormal;

    // Full screen is stored as StateNormal, yet its current geometry is the whole screen, so its
    // bounds come from normalGeometry().
    const bool normal =
        !(states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect bounds = normal ? window.geometry() : window.normalGeometry();
    if (!bounds.isValid())
        bounds = window.geometry();
    settings.FirstStart = false;
    settings.WindowLeft = bounds.left();
    settings.WindowTop = bounds.top();
    settings.WindowWidth = bounds.width();
    settings.WindowHeight = bounds.height();
}

} // namespace quarrow
