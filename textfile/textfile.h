#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarrow {

/**
 * Splits @p text into lines at CR LF, LF or lone CR. A break at the very end adds no empty
 * line; empty lines elsewhere count.
 */
QStringList SplitLines(const QString &text);

/** SplitLines() on raw bytes, for text that is decoded line by line. */
QList<QByteArray> SplitLines(const QByteArray &bytes);

/**
 * Replaces the file at @p path with @p bytes atomically: the old file stays whole until the
 * new one is complete. On failure returns false, leaves any old file as it was and sets
 * @p reason (when given) to the system's error text.
 */
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace quarrow
