/*
 * Translates a dialog before sizing and centring it, because the translated texts affect the size
 * it needs and that size determines where its top left corner must go.
 */
#include "translateandcentre.h"

#include "languagelist.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace quarrow {

void TranslateAndCentreDialog(QWidget *dialog)
{
    translateDialog(dialog);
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
