#pragma once

class QWidget;

namespace quarrow {

/**
 * Shrinks @p dialog, about to be shown, to the free area of the screen it opens on (that of
 * @p parent, else the primary screen), leaving room for a title bar, so that on a small or
 * scaled screen its buttons stay in sight. A dialog that fits is left as it is.
 */
void FitDialogOnScreen(QWidget &dialog, const QWidget *parent);

} // namespace quarrow
