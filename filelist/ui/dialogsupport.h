#pragma once

#include <QtGlobal>

class QWidget;

namespace quarrow {

/**
 * Readies a freshly created dialog of the file list before it is filled from the settings:
 * translates it into the current language and centres it on the screen.
 */
void PrepareDialog(QWidget *dialog);

/**
 * Tells the user, without waiting for an answer, that @p count folders were left out of a
 * walk because their paths are too long.
 */
void ShowFoldersNotRead(QWidget *parent, qint64 count);

} // namespace quarrow
