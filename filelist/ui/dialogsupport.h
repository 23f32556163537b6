#pragma once

#include <QtGlobal>

class QWidget;

namespace quarrow {

/**
 * Tells the user, without waiting for an answer, that @p count folders were left out of a
 * walk because their paths are too long.
 */
void ShowFoldersNotRead(QWidget *parent, qint64 count);

} // namespace quarrow
