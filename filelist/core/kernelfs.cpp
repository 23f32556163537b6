/*
 * Decides from a folder's open descriptor whether its file system is generated by the kernel. On
 * Linux the file system magic is looked up in a table, with the mount table read only for the one
 * ambiguous case; other systems get a constant false.
 */
#include "kernelfs.h"

#ifdef __linux__
#include <algorithm>
#include <fstream>
#include <linux/magic.h>
#include <sstream>
#include <string>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#endif

namespace quarrow {

#ifdef __linux__

namespace {

constexpr unsigned long KernelMagics[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,        DEBUGFS_MAGIC,       TRACEFS_MAGIC,
    SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC,
    BPF_FS_MAGIC,     PSTOREFS_MAGIC,     BINFMTFS_MAGIC,      EFIVARFS_MAGIC,
    SELINUX_MAGIC,    SMACK_MAGIC,        NSFS_MAGIC,          USBDEVICE_SUPER_MAGIC,
    0x62656570, // configfs
    0x65735543, // fusectl
    0x19800202, // mqueue
};

// devtmpfs reports the magic of tmpfs; only the mount table tells the two apart.
bool isDevtmpfs(dev_t device)
{
    // If this cannot be opened, the loop reads nothing and the answer is false.
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string id = std::to_string(major(device)) + ':' + std::to_string(minor(device));
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string mountId, parentId, majorMinor, field;
        fields >> mountId >> parentId >> majorMinor;
        if (majorMinor != id)
            continue;
        // A varying number of optional fields precedes the "-" separator, so the type can be found
        // only by scanning for it.
        while (fields >> field && field != "-") {
        }
        std::string type;
        fields >> type;
        return type == "devtmpfs";
    }
    return false;
}

} // namespace

bool IsKernelFileSystem(int folderFd, dev_t device)
{
    struct statfs fs;
    if (fstatfs(folderFd, &fs) != 0)
        return false;
    const auto magic = static_cast<unsigned long>(fs.f_type);
    if (std::find(std::begin(KernelMagics), std::end(KernelMagics), magic) !=
        std::end(KernelMagics))
        return true;
    // The magic is tested first so that the mount table is not parsed for ordinary disks.
    return magic == TMPFS_MAGIC && isDevtmpfs(device);
}

#else

bool IsKernelFileSystem(int, dev_t)
{
    return false;
}

#endif

} // namespace quarrow
