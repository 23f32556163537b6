#pragma once

#include <sys/types.h>

namespace quarrow {

/**
 * The system calls that place an exported file under its final name or set its bits. Tests
 * replace them to play file systems without hard links, without the no-replace rename or
 * without fchmod (FAT and exFAT, some FUSE file systems).
 */
struct ExportCalls
{
    int (*renameNoReplace)(const char *from, const char *to);
    int (*link)(const char *from, const char *to);
    int (*fchmod)(int fd, mode_t mode);
};

/** The calls in use, the system's own unless a test changed them. */
ExportCalls &ExportSystemCalls();

} // namespace quarrow
