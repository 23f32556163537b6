#pragma once

#include "filetime.h"

#include <filesystem>
#include <optional>
#include <QtGlobal>

namespace quarrow {

/**
 * A path as the file system spells it: the bytes on POSIX, UTF-16 on Windows. Cheaper to keep
 * by the thousand than std::filesystem::path, which splits itself into components.
 */
using NativePath = std::filesystem::path::string_type;

/** Size and modification time of a regular file, from one status call. */
struct FileStat
{
    qint64 size = 0;
    FileTime modified;

    friend bool operator==(const FileStat &, const FileStat &) = default;
};

/**
 * The status of @p path (links followed) when it names an existing regular file; nothing for
 * a missing file, a folder, or a device, pipe or socket (which a search never opens).
 */
std::optional<FileStat> StatRegularFile(const NativePath &path);

} // namespace quarrow
