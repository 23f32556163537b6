#pragma once

#include "filterentry.h"

#include <QString>

namespace quarrow {

/**
 * Reads a filter list file: lines taken in pairs, the first of each pair a row's kind, the
 * second its parameter string; no validation. Byte-order marks (UTF-8, UTF-16) are honoured,
 * otherwise the system code page; CR LF, LF or CR end lines. A last line without a partner
 * becomes a row with an empty parameter string. On failure returns false and sets @p error.
 */
bool ReadFilterListFile(const QString &path, FilterList &rows, QString *error = nullptr);

/**
 * Writes @p rows as a filter list file (kind line, parameter line, CR LF after every line)
 * in the system code page, or as UTF-8 with a byte-order mark when the code page cannot hold
 * the text. On failure returns false and sets @p error.
 */
bool WriteFilterListFile(const QString &path, const FilterList &rows, QString *error = nullptr);

} // namespace quarrow
