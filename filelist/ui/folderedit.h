#pragma once

class QAbstractButton;
class QLineEdit;

namespace quarrow {

/**
 * Makes @p button a browse button for @p edit: it opens a folder chooser at the edit's
 * folder and puts the chosen folder into the edit.
 */
void ConnectFolderBrowseButton(QAbstractButton *button, QLineEdit *edit);

} // namespace quarrow
