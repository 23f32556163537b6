#pragma once

#include <QString>

namespace quarrow {

/**
 * Turns every line of a language file that holds a text but no "=" (and is not a section header)
 * into a key with an empty value by appending "=". Only files that start with a byte-order mark
 * are touched; they are written back in their own encoding, and only when a line changed.
 * Returns false and fills error when the changed file cannot be written; a missing file, a file
 * without a mark and a file that needs no change all return true.
 */
bool NormalizeLangFile(const QString &path, QString *error = nullptr);

} // namespace quarrow
