#pragma once

#include <sys/types.h>

namespace quarrow {

/**
 * The system calls that place an exported file under its final name, set its bits, flush it
 * and remove files. Tests replace them to play file systems without hard links, without the
 * no-replace rename or without fchmod (FAT and exFAT, some FUSE file systems), to see what is
 * flushed before it is named, and to make a removal fail.
 */
struct ExportCalls
{
    int (*renameNoReplace)(const char *from, const char *to);
    int (*link)(const char *from, const char *to);
    int (*fchmod)(int fd, mode_t mode);
    int (*fsync)(int fd);
    int (*unlink)(const char *path);
};

/** The calls in use, the system's own unless a test changed them. */
ExportCalls &ExportSystemCalls();

} // namespace quarrow
