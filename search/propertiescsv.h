#pragma once

#include "searchrun.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>

namespace quarrow {

/**
 * The header record of the properties CSV (RFC 4180, no line end): path, format, width,
 * height, bits_per_sample, samples_per_pixel, dpi_x, size_bytes, modified; with
 * @p withVerdict also passed, failed_row and unreadable; last orientation (the EXIF value 1 to 8,
 * empty when the file gives none).
 */
QByteArray PropertiesCsvHeader(bool withVerdict = false);

/**
 * One record of the properties CSV (no line end) for the file @p name with @p facts. The name
 * is written as its bytes, also when they are not UTF-8, quoted where it holds a comma, a
 * quote, CR or LF, and with "./" in front where it would start with = + - @ tab or CR. Properties
 * that were not read are empty fields, as are the size and time of a file that is gone; modified is
 * ISO 8601 in UTC.
 */
QByteArray PropertiesCsvRecord(QByteArrayView name, const FileFacts &facts);

/**
 * PropertiesCsvRecord() with the verdict of a search before its orientation: passed (true/false),
 * failed_row
 * (@p failedRow + 1, empty when the file passed) and unreadable (UnreadableReason(), empty when
 * the properties were read).
 */
QByteArray PropertiesCsvRecord(QByteArrayView name, const FileFacts &facts,
                               std::optional<int> failedRow);

} // namespace quarrow
