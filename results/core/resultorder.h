#pragma once

#include "resultfacts.h"

#include <QList>
#include <QStringList>

namespace quarrow {

/** What the result is sorted by; the values are those kept in the SortBy setting. */
enum class SortKey
{
    ListOrder = 0, ///< the order the search found the files in
    Name,
    Folder,
    Date,
    FileSize,
    Pixels, ///< width x height
    Width,
    Height,
};

/** How the result is shown: a key and its direction. */
struct ResultOrder
{
    SortKey key = SortKey::ListOrder;
    bool descending = false;

    friend bool operator==(const ResultOrder &, const ResultOrder &) = default;
};

/** The order kept in the settings @p sortBy and @p descending; list order for unknown values. */
ResultOrder ResultOrderFor(int sortBy, bool descending);

/**
 * The rows of a result in the order @p order shows them. @p listPositions gives each row's
 * place in list order, which also decides between rows of equal keys in both directions.
 * Names and folders compare as people read them (case-insensitive, numbers by value); files
 * whose key is not known come last in both directions.
 */
QList<int> SortedRows(const QStringList &files, const QList<ResultFacts> &facts,
                      const QList<int> &listPositions, const ResultOrder &order);

} // namespace quarrow
