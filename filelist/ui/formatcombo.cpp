/*
 * Ties combo rows to the format table by position: row n stands for entry n, so rows must not be
 * sorted or inserted.
 */
#include "formatcombo.h"

#include "formattables.h"

#include <QComboBox>

namespace quarrow {

void FillFolderFormats(QComboBox *combo)
{
    for (const FormatEntry &e : FolderFormats()) {
        combo->addItem(QString(e.caption));
        combo->setItemData(combo->count() - 1, QString(e.caption), Qt::ToolTipRole);
    }
}

QString SelectedFolderMask(const QComboBox *combo)
{
    const int index = combo->currentIndex();
    // A combo without a selection has index -1.
    if (index < 0 || index >= int(FolderFormats().size()))
        return QString();
    return FolderFormats()[size_t(index)].masks;
}

} // namespace quarrow
