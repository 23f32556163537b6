/*
 * Converts between table rows and a list of filter entries; only the text of the cells is carried
 * over.
 */
#include "filterrows.h"

#include <QTableWidget>

namespace quarrow {

namespace {

QString CellText(const QTableWidget &view, int row, int column)
{
    const QTableWidgetItem *item = view.item(row, column);
    // A cell that was never set has no item, so it reads as an empty string.
    return item ? item->text() : QString();
}

} // namespace

FilterList FilterRowsOf(const QTableWidget &view)
{
    FilterList rows;
    rows.reserve(view.rowCount());
    for (int row = 0; row < view.rowCount(); ++row)
        rows.append({CellText(view, row, 0), CellText(view, row, 1)});
    return rows;
}

void AppendFilterRows(QTableWidget &view, const FilterList &rows)
{
    for (const FilterEntry &entry : rows) {
        const int row = view.rowCount();
        view.insertRow(row);
        // The table takes ownership of both items.
        view.setItem(row, 0, new QTableWidgetItem(entry.kind));
        view.setItem(row, 1, new QTableWidgetItem(entry.params));
    }
}

} // namespace quarrow
