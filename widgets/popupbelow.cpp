/*
 * Opens the menu in screen coordinates and returns without awaiting a choice.
 */
#include "popupbelow.h"

#include <QMenu>
#include <QWidget>

namespace quarrow {

void PopupBelow(QMenu *menu, const QWidget *button)
{
    menu->popup(button->mapToGlobal(QPoint(0, button->height() + 2)));
}

} // namespace quarrow
