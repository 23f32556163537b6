#pragma once

#include <sys/types.h>

namespace quarrow {

/**
 * True when the folder open as @p folderFd (device @p device) lies on a file system the kernel
 * makes up (proc, sysfs, devtmpfs, debugfs, cgroup and the like): its entries are not image
 * files, and reading them may block or change under the reader. False on other systems and
 * when it cannot be told.
 */
bool IsKernelFileSystem(int folderFd, dev_t device);

} // namespace quarrow
