#include "regularfile.h"

#include "filename.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

std::optional<FileStamp> OpenRegularFile(const QString &path, QFile &file, QString *error)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below could
    // turn it away; on a regular file the flag changes nothing.
    const int fd =
        ::open(NativeFileName(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return std::nullopt;
    }
    const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return FileStamp{qint64(st.st_size), QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC)};
}

} // namespace quarrow
