#include "prefetchfile.h"

#include "filename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

namespace {

// Enough for the header, an embedded preview or a whole small image; a large file's decode
// reads the rest sequentially, where the kernel's own read-ahead keeps up.
constexpr off_t PrefetchBytes = 1 << 20;

} // namespace

void PrefetchFile(const QString &path)
{
    const int fd =
        ::open(NativeFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        ::posix_fadvise(fd, 0, PrefetchBytes, POSIX_FADV_WILLNEED);
    ::close(fd);
}

} // namespace quarrow
