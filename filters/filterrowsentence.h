#pragma once

#include "filterentry.h"

#include <QString>

namespace quarrow {

/**
 * @p row read as a short sentence in the interface language ("Width larger than 1919 pixels"),
 * reading the row as a search does. A row that lets every file pass says so and why; a row
 * with a value that is not a whole number says its parameters cannot be read.
 */
QString FilterRowSentence(const FilterEntry &row);

} // namespace quarrow
