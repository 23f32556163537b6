#pragma once

#include <QList>
#include <QString>

namespace quarrow {

/** One entry of a file dialog filter text: what the user reads and the masks it stands for. */
struct FilterTextEntry
{
    QString description;
    QString masks; ///< masks joined by ";"
};

/**
 * Splits a filter text "description|masks|description|masks..." into its entries. A trailing
 * description without masks becomes an entry with empty masks.
 */
QList<FilterTextEntry> ParseFilterText(const QString &filterText);

/**
 * The mask list a filter combo box yields for @p index: that entry's masks; with no valid
 * index the last entry's masks; "*.*" when there are no entries.
 */
QString FilterMaskList(const QList<FilterTextEntry> &entries, int index);

} // namespace quarrow
