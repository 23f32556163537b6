/*
 * Works out the order of the rows without moving the lists themselves. SortedRows() derives one
 * key per row up front, a collation key for names and folders or an optional number for the other
 * keys, and SortRows() sorts row numbers by comparing those keys. Places in list order settle
 * ties, so they must differ from row to row for a repeatable result.
 */
#include "resultorder.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <QCollator>
#include <QFileInfo>
#include <vector>

namespace quarrow {

namespace {

// The C locale's collator compares code units and ignores numeric mode.
QCollator ReadingCollator()
{
    const QLocale system;
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    return collator;
}

std::vector<QCollatorSortKey> TextKeys(const QStringList &files, SortKey key)
{
    const QCollator collator = ReadingCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(files.size());
    for (const QString &file : files) {
        const QFileInfo info(file);
        // The folder key leaves out the file name, so files of one folder tie and stay in list
        // order.
        keys.push_back(collator.sortKey(key == SortKey::Name ? info.fileName() : info.path()));
    }
    return keys;
}

std::optional<qint64> NumberKey(const ResultFacts &facts, SortKey key)
{
    const ImageProperties &p = facts.properties;
    if (!facts.known)
        return std::nullopt;
    switch (key) {
    case SortKey::Date:
        return facts.modified.isValid() ? std::optional(facts.modified.toMSecsSinceEpoch())
                                        : std::nullopt;
    case SortKey::FileSize:
        // Needs no valid image properties: a file whose picture could not be read still sorts by
        // its size.
        return facts.size;
    case SortKey::Pixels:
        // Widening before the multiplication keeps large pictures from overflowing: 50000 x 50000
        // is 2500000000, more than 32 signed bits hold.
        return p.valid ? std::optional(qint64(p.width) * p.height) : std::nullopt;
    case SortKey::Width:
        return p.valid ? std::optional<qint64>(p.shownWidth()) : std::nullopt;
    case SortKey::Height:
        return p.valid ? std::optional<qint64>(p.shownHeight()) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// -1, 0 or 1 as @p a comes before, with or after @p b; unknown keys after known ones.
int CompareNumbers(const std::optional<qint64> &a, const std::optional<qint64> &b, bool descending)
{
    // Decided before the direction is applied, so unknown keys stay last when descending. Unknown
    // against known gives 1 - 0 = 1, and two unknowns give 0, a tie.
    if (!a || !b)
        return int(!a) - int(!b);
    const int order = *a < *b ? -1 : *a > *b ? 1 : 0;
    return descending ? -order : order;
}

// Sorts @p rows by @p compare (negative: before), ties in list order.
template <class Compare>
void SortRows(QList<int> &rows, const QList<int> &listPositions, Compare compare)
{
    // The direction belongs in the compare function; reversing the sorted rows instead would also
    // reverse the ties.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int order = compare(a, b);
        return order != 0 ? order < 0 : listPositions[a] < listPositions[b];
    });
}

} // namespace

ResultOrder ResultOrderFor(int sortBy, bool descending)
{
    // Relies on the enum values running without gaps from ListOrder to Height. A value such as -1
    // or 8 gives the default order, and the descending flag is dropped with it.
    if (sortBy < int(SortKey::ListOrder) || sortBy > int(SortKey::Height))
        return {};
    return {SortKey(sortBy), descending};
}

QList<int> SortedRows(const QStringList &files, const QList<ResultFacts> &facts,
                      const QList<int> &listPositions, const ResultOrder &order)
{
    Q_ASSERT(facts.size() == files.size() && listPositions.size() == files.size());
    QList<int> rows(files.size());
    std::iota(rows.begin(), rows.end(), 0);
    if (order.key == SortKey::ListOrder) {
        // Every pair ties, so the places alone decide and the direction has no effect.
        SortRows(rows, listPositions, [](int, int) { return 0; });
    } else if (order.key == SortKey::Name || order.key == SortKey::Folder) {
        const std::vector<QCollatorSortKey> keys = TextKeys(files, order.key);
        SortRows(rows, listPositions, [&](int a, int b) {
            const int result = keys[a].compare(keys[b]);
            // Reduces the result to -1, 0 or 1, so that negating it is well defined for any value.
            const int sign = (result > 0) - (result < 0);
            return order.descending ? -sign : sign;
        });
    } else {
        std::vector<std::optional<qint64>> keys;
        keys.reserve(facts.size());
        for (const ResultFacts &f : facts)
            keys.push_back(NumberKey(f, order.key));
        SortRows(rows, listPositions,
                 [&](int a, int b) { return CompareNumbers(keys[a], keys[b], order.descending); });
    }
    return rows;
}

} // namespace quarrow
