#pragma once

class QMenu;
class QWidget;

namespace quarrow {

/** Opens @p menu with its top-left corner 2 pixels below the bottom-left corner of @p button. */
void PopupBelow(QMenu *menu, const QWidget *button);

} // namespace quarrow
