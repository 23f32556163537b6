#include "fileexport.h"

#include "filename.h"
#include "textfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

namespace {

ExportOutcome Failed(int error)
{
    ExportFailure failure = ExportFailure::Other;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        failure = ExportFailure::SourceGone;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        failure = ExportFailure::PermissionDenied;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        failure = ExportFailure::DiskFull;
        break;
    case EEXIST:
        failure = ExportFailure::TargetExists;
        break;
    default:
        break;
    }
    return {failure, QString::fromLocal8Bit(std::strerror(error))};
}

// A descriptor that closes itself.
struct Fd
{
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool SameFile(const struct stat &a, const QByteArray &path)
{
    struct stat b;
    return ::stat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool WriteAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool CopyBytes(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        if (!WriteAll(to, buffer, got))
            return false;
    }
}

/**
 * Copies the open @p source (whose status is @p info) to a new temporary file in the folder
 * of @p target and returns its name, or an empty name with errno set. The temporary file has
 * the source's bits and modification time and is complete on disk when returned.
 */
QByteArray CopyToTemporary(int source, const struct stat &info, const QByteArray &target)
{
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = target.left(slash + 1) + ".quarrow-" + target.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    Fd out(fd);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (CopyBytes(source, fd) && ::fchmod(fd, info.st_mode & 07777) == 0 &&
        ::futimens(fd, times) == 0 && ::fsync(fd) == 0 && ::close(fd) == 0) {
        out.fd = -1;
        return temporary;
    }
    const int error = errno;
    ::unlink(temporary.constData());
    errno = error;
    return {};
}

struct OpenSource
{
    Fd fd{-1};
    struct stat info = {};
};

bool OpenRegular(const QByteArray &path, OpenSource &source)
{
    source.fd.fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (source.fd.fd < 0 || ::fstat(source.fd.fd, &source.info) != 0)
        return false;
    if (!S_ISREG(source.info.st_mode)) {
        errno = ENOENT;
        return false;
    }
    return true;
}

} // namespace

QString ExportTarget(const QString &source, const QString &folder)
{
    QString target = folder;
    if (!target.endsWith(u'/'))
        target += u'/';
    return target + QFileInfo(source).fileName();
}

ExportOutcome CopyIntoFolder(const QString &source, const QString &folder)
{
    const QByteArray from = EncodeFileName(source);
    const QByteArray to = EncodeFileName(ExportTarget(source, folder));
    OpenSource in;
    if (!OpenRegular(from, in))
        return Failed(errno);
    if (SameFile(in.info, to))
        return {};
    const QByteArray temporary = CopyToTemporary(in.fd.fd, in.info, to);
    if (temporary.isEmpty())
        return Failed(errno);
    if (::rename(temporary.constData(), to.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return Failed(error);
    }
    return {};
}

ExportOutcome MoveIntoFolder(const QString &source, const QString &folder)
{
    const QByteArray from = EncodeFileName(source);
    const QByteArray to = EncodeFileName(ExportTarget(source, folder));
    struct stat info;
    if (::lstat(from.constData(), &info) != 0)
        return Failed(errno);
    if (S_ISDIR(info.st_mode))
        return Failed(ENOENT);
    if (SameFile(info, to))
        return {};
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS)
        return Failed(errno);
    // Another file system (or one without the no-replace rename): a complete copy first,
    // linked in under the name only when that name is still free.
    OpenSource in;
    if (!OpenRegular(from, in))
        return Failed(errno);
    const QByteArray temporary = CopyToTemporary(in.fd.fd, in.info, to);
    if (temporary.isEmpty())
        return Failed(errno);
    const int linked = ::link(temporary.constData(), to.constData());
    const int error = errno;
    ::unlink(temporary.constData());
    if (linked != 0)
        return Failed(error);
    if (::unlink(from.constData()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.constData()); // the source stays: never leave the file twice
        return Failed(unlinkError);
    }
    return {};
}

bool WriteResultListFile(const QString &path, const QStringList &files, QString *error)
{
    QByteArray bytes;
    for (const QString &file : files)
        bytes += EncodeFileName(QDir::toNativeSeparators(file)) + "\r\n";
    QString reason;
    if (WriteFileAtomically(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QString ExportFailureText(ExportFailure failure)
{
    switch (failure) {
    case ExportFailure::None:
        return {};
    case ExportFailure::TargetExists:
        return QStringLiteral("target exists");
    case ExportFailure::SourceGone:
        return QStringLiteral("source gone");
    case ExportFailure::PermissionDenied:
        return QStringLiteral("permission denied");
    case ExportFailure::DiskFull:
        return QStringLiteral("disk full");
    case ExportFailure::Other:
        break;
    }
    return QStringLiteral("error");
}

} // namespace quarrow
