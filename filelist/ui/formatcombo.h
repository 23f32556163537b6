#pragma once

#include <QString>

class QComboBox;

namespace quarrow {

/** Fills @p combo with the captions of the folder format list, the full caption as tool tip. */
void FillFolderFormats(QComboBox *combo);

/** The mask list of the entry selected in @p combo (empty when none is). */
QString SelectedFolderMask(const QComboBox *combo);

} // namespace quarrow
