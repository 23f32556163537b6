#pragma once

class QWidget;

namespace quarrow {

/**
 * Readies a freshly created dialog before it is filled from the settings: translates it into
 * the current language, fits its size to its contents and centres it on the screen of its
 * parent (the primary screen when it has none).
 */
void TranslateAndCentreDialog(QWidget *dialog);

} // namespace quarrow
