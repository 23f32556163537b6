/*
 * Cuts a filter text at its bars into pairs of description and masks, and finds the masks for a
 * combo box index.
 */
#include "filtertext.h"

#include <QStringList>

namespace quarrow {

QList<FilterTextEntry> ParseFilterText(const QString &filterText)
{
    QList<FilterTextEntry> entries;
    if (filterText.isEmpty())
        return entries;
    const QStringList parts = filterText.split(u'|');
    // value() yields an empty string past the end, so "A|*.a|B" gives (A, *.a) and (B, empty).
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries.append({parts[i], parts.value(i + 1)});
    return entries;
}

QString FilterMaskList(const QList<FilterTextEntry> &entries, int index)
{
    if (entries.isEmpty())
        return QStringLiteral("*.*");
    // An index of -1, a combo box without selection, also lands here.
    if (index < 0 || index >= entries.size())
        index = int(entries.size()) - 1;
    return entries[index].masks;
}

} // namespace quarrow
