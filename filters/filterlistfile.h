#pragma once

#include "filterentry.h"

#include <QByteArray>
#include <QString>
#include <QStringConverter>

namespace quarrow {

/** The most rows a filter list file may hold; a longer file is refused whole. */
constexpr qsizetype kMaxFilterListRows = 100000;

/** The most characters one line of a filter list file may hold; a longer line is refused. */
constexpr qsizetype kMaxFilterLineLength = 64 * 1024;

/**
 * Reads a filter list file and appends its rows to @p rows: lines taken in pairs, the first of
 * each pair a row's kind, the second its parameter string; no validation. Byte-order marks
 * (UTF-8, UTF-16 LE and BE) are honoured, otherwise the system code page; CR LF, LF or CR end
 * lines. A last line without a partner becomes a row with an empty parameter string. A file
 * of more than kMaxFilterListRows rows, or with a line (kind or parameter string) of more than
 * kMaxFilterLineLength characters, is not read. On failure returns false, leaves @p rows
 * unchanged and sets @p error to a text naming the file (and the line, for a long one).
 */
bool ReadFilterListFile(const QString &path, FilterList &rows, QString *error = nullptr);

/**
 * Writes @p rows as a filter list file (kind line, parameter line, CR LF after every line)
 * in the system code page, or as UTF-8 with a byte-order mark when the code page cannot hold
 * the text, replacing the file atomically. On failure returns false, leaves any old file
 * whole and sets @p error to a text naming the file.
 */
bool WriteFilterListFile(const QString &path, const FilterList &rows, QString *error = nullptr);

/** The content WriteFilterListFile() writes for @p rows. */
QByteArray FilterListFileBytes(const FilterList &rows);

/**
 * Decodes the bytes of a list file: a UTF-8 or UTF-16 (LE or BE) byte-order mark picks the
 * encoding and is dropped; without one the bytes are taken in @p fallback.
 */
QString DecodeListText(const QByteArray &bytes,
                       QStringConverter::Encoding fallback = QStringConverter::System);

/**
 * The bytes of @p text in @p encoding without a byte-order mark, or UTF-8 with a byte-order
 * mark when @p encoding cannot hold every character of @p text.
 */
QByteArray EncodeListText(const QString &text,
                          QStringConverter::Encoding encoding = QStringConverter::System);

} // namespace quarrow
