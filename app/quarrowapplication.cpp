/*
 * Sets the names of the application and guards event delivery, so that a throwing handler does not
 * unwind into Qt's event loop.
 */
#include "quarrowapplication.h"

#include "plainmessage.h"

namespace quarrow {

QuarrowApplication::QuarrowApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quarrow"));
    setApplicationDisplayName(QStringLiteral("Quarrow"));
    setDesktopFileName(QStringLiteral(QUARROW_APP_ID));
}

bool QuarrowApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowExceptionBox(activeWindow(), std::current_exception());
    }
    // Reached only after an exception: the event counts as unhandled.
    return false;
}

} // namespace quarrow
