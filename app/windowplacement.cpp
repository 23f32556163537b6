#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarrow {

namespace {

constexpr int StateNormal = 0;
constexpr int StateMinimized = 1;
constexpr int StateMaximized = 2;

} // namespace

void RestorePlacement(QWidget &window, const AppSettings &settings)
{
    const QRect bounds(settings.WindowLeft, settings.WindowTop, settings.WindowWidth,
                       settings.WindowHeight);
    // Only maximized is restored; minimized and unknown states open normal.
    if (settings.WindowState == StateMaximized) {
        window.setGeometry(bounds);
        window.setWindowState(Qt::WindowMaximized);
    } else {
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(bounds);
    }
}

bool IsBeyondDesktop(const QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QRect desktop = screen->virtualGeometry();
    return window.frameGeometry().left() >= desktop.x() + desktop.width();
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
    if (states & Qt::WindowMinimized)
        settings.WindowState = StateMinimized;
    else if (states & Qt::WindowMaximized)
        settings.WindowState = StateMaximized;
    else
        settings.WindowState = StateNormal;

    const bool normal =
        !(states & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    QRect bounds = normal ? window.geometry() : window.normalGeometry();
    if (!bounds.isValid())
        bounds = window.geometry();
    settings.WindowLeft = bounds.left();
    settings.WindowTop = bounds.top();
    settings.WindowWidth = bounds.width();
    settings.WindowHeight = bounds.height();
}

} // namespace quarrow
