#pragma once

#include <QString>

namespace quarrow {

/**
 * Asks the system to bring the head of the file at @p path (its first MiB: a small image
 * whole, or a header with its embedded preview) into the page cache and returns without
 * waiting for the data: a thumbnail made from it afterwards reads memory, not the disk. Only
 * the open waits (for the folder and the file's entry on a cold disk). Does nothing for what
 * is not a regular file, and never waits on a FIFO or a device.
 */
void PrefetchFile(const QString &path);

} // namespace quarrow
