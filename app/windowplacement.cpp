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

} // namespace

void RestorePlacement(QWidget &window, const AppSettings &settings)
{
    QRect bounds(settings.WindowLeft, settings.WindowTop, settings.WindowWidth,
                 settings.WindowHeight);
    // A size saved on a larger screen (or grown by a fault) must still fit this one.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        bounds.setSize(bounds.size().boundedTo(room).expandedTo(window.minimumSize()));
    }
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
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return false;
    const QRect frame = window.frameGeometry();
    return std::none_of(screens.begin(), screens.end(), [&frame](const QScreen *screen) {
        return screen->geometry().intersects(frame);
    });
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
