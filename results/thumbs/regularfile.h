#pragma once

#include "sharedthumbnailcache.h"

#include <optional>
#include <QFile>
#include <QString>

namespace quarrow {

/**
 * Opens @p path (by its bytes, so a name that is not UTF-8 opens too) into @p file and returns
 * its stamp, taken from the open descriptor. Never waits: a FIFO or a device is turned away
 * like a missing file. Nothing, with @p error, when it cannot be opened or is not a regular file.
 */
std::optional<FileStamp> OpenRegularFile(const QString &path, QFile &file, QString *error);

} // namespace quarrow
