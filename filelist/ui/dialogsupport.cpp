#include "dialogsupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarrow {

void PrepareDialog(QWidget *dialog)
{
    // Translation hook: translateDialog(dialog) (lang/ui/languagelist.h) goes here.
    dialog->adjustSize();
    const QScreen *screen = dialog->parentWidget() ? dialog->parentWidget()->screen()
                                                   : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
}

} // namespace quarrow
