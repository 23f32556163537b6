#pragma once

#include "filterentry.h"
#include "filterparams.h"

#include <optional>
#include <QStringList>

namespace quarrow {

/** What is wrong with a filter row, found from its text alone. */
struct FilterRowCheck
{
    /** A value that is not a whole number: the row cannot be applied at all. */
    std::optional<ParamConversionError> error;
    /**
     * Why the row passes every file (an unknown kind, a missing key, a code out of range),
     * one text each; empty when the row judges files.
     */
    QStringList warnings;
    /**
     * Doubts about a row that still judges files, one text each: a format name this version
     * does not know (kept, as a newer version may read that format).
     */
    QStringList notes;
    /**
     * The kind is unknown, a key is missing or a Format row names no format: the row was most
     * likely mistyped.
     */
    bool malformed = false;
};

/**
 * Reads @p row as a search would (the same keyword match and parameter reading) and says why
 * it cannot be applied or why it lets every file pass, so a mistake can be shown before any
 * file is read.
 */
FilterRowCheck CheckFilterRow(const FilterEntry &row);

} // namespace quarrow
