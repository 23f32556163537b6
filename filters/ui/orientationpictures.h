#pragma once

#include <QPixmap>

namespace quarrow {

/**
 * The orientation dialog's picture for the item at @p index: 0 a landscape (a wide framed
 * picture of hills under a sun), 1 a portrait (a tall framed picture of a head and shoulders),
 * each 128 x 128 pixels on a transparent ground; a null pixmap for any other index.
 */
QPixmap OrientationPicture(int index);

} // namespace quarrow
