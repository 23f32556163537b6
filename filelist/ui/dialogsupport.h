#pragma once

class QWidget;

namespace quarrow {

/**
 * Readies a freshly created dialog of the file list before it is filled from the settings:
 * translates it into the current language and centres it on the screen.
 */
void PrepareDialog(QWidget *dialog);

} // namespace quarrow
