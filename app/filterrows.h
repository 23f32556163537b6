#pragma once

#include "filterentry.h"

class QTableWidget;

namespace quarrow {

/** The rows of a filter list view in order: column 0 the kind, column 1 the parameter string. */
FilterList FilterRowsOf(const QTableWidget &view);

/** Appends @p rows to a filter list view, one row each. */
void AppendFilterRows(QTableWidget &view, const FilterList &rows);

} // namespace quarrow
