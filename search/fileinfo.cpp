/*
 * Reduces a regular file's status to its size and modification time, or returns nothing without a
 * status.
 */
#include "fileinfo.h"

#include "source.h"

namespace quarrow {

std::optional<FileStat> StatRegularFile(const NativePath &path)
{
    const std::optional<imageinfo::FileStatus> status = imageinfo::regularFileStatus(path);
    if (!status)
        return std::nullopt;
    return FileStat{qint64(status->size), status->modified};
}

} // namespace quarrow
