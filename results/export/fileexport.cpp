#include "fileexport.h"

#include "exportcalls.h"
#include "filename.h"
#include "propertiescsv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

namespace {

int RenameNoReplace(const char *from, const char *to)
{
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

bool FolderOfExists(const QByteArray &target)
{
    struct stat info;
    const QByteArray folder = target.left(target.lastIndexOf('/') + 1);
    return ::stat(folder.isEmpty() ? "." : folder.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// @p target tells a missing destination folder from a missing source.
ExportOutcome Failed(int error, const QByteArray &target)
{
    ExportFailure failure = ExportFailure::Other;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        failure =
            FolderOfExists(target) ? ExportFailure::SourceGone : ExportFailure::DestinationGone;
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
    return {failure, QString::fromLocal8Bit(std::strerror(error)), {}};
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

bool IsOneOf(const QByteArray &path, const FileIds &files)
{
    struct stat info;
    return !files.empty() && ::stat(path.constData(), &info) == 0 &&
           files.count({quint64(info.st_dev), quint64(info.st_ino)}) != 0;
}

// True when the folder @p folder finds a file also under its name in capitals (FAT, exFAT,
// SMB): a file is made there and looked up so.
bool FolderFoldsCase(const QString &folder)
{
    QByteArray probe = EncodeFileName(folder);
    if (!probe.endsWith('/'))
        probe += '/';
    const qsizetype start = probe.size();
    probe += ".quarrow-case-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    struct stat info;
    const QByteArray capitals = probe.first(start) + probe.sliced(start).toUpper();
    const bool folds = ::lstat(capitals.constData(), &info) == 0;
    ExportSystemCalls().unlink(probe.constData());
    return folds;
}

// File systems without hard links, the no-replace rename or permission bits (FAT, exFAT,
// some FUSE ones) answer with one of these.
bool Unsupported(int error)
{
    return error == EPERM || error == EINVAL || error == ENOSYS || error == ENOTSUP ||
           error == EOPNOTSUPP;
}

// Removes @p path, keeping errno as it was: for cleaning up after a failure.
void RemoveQuietly(const QByteArray &path)
{
    const int error = errno;
    ExportSystemCalls().unlink(path.constData());
    errno = error;
}

// The name is reserved by creating it exclusively; the rename then replaces only that empty
// file of our own.
int RenameOntoPlaceholder(const QByteArray &from, const QByteArray &to)
{
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    const int error = errno;
    RemoveQuietly(to);
    return error;
}

/**
 * Gives the file @p from the name @p to on the same file system, never replacing a file of that
 * name, with whatever the file system supports. Returns 0 or the error (EXDEV: another file
 * system, EEXIST: the name is taken).
 */
int PlaceWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    const ExportCalls &calls = ExportSystemCalls();
    if (calls.renameNoReplace(from.constData(), to.constData()) == 0)
        return 0;
    if (!Unsupported(errno))
        return errno;
    if (calls.link(from.constData(), to.constData()) != 0)
        return Unsupported(errno) ? RenameOntoPlaceholder(from, to) : errno;
    if (calls.unlink(from.constData()) == 0)
        return 0;
    const int error = errno;
    RemoveQuietly(to); // never leave the file under both names
    return error;
}

// The longest file name the file systems we write to take, in bytes.
constexpr qsizetype kNameMax = 255;

// The size of the longest start of @p name of at most @p size bytes that ends between two
// UTF-8 characters.
qsizetype WholeCharacters(QByteArrayView name, qsizetype size)
{
    if (size >= name.size())
        return name.size();
    while (size > 0 && (uchar(name[size]) & 0xC0) == 0x80)
        --size;
    return size;
}

/**
 * @p target with " (n)" before its extension: "x.png" -> "x (2).png", ".hidden" -> ".hidden (2)".
 * The part before the extension is shortened so the name fits kNameMax bytes; an extension too
 * long to keep is shortened as part of the name.
 */
QByteArray NumberedName(const QByteArray &target, int n)
{
    const qsizetype start = target.lastIndexOf('/') + 1;
    const QByteArray name = target.sliced(start);
    const QByteArray number = " (" + QByteArray::number(n) + ')';
    qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || name.size() - dot + number.size() >= kNameMax)
        dot = name.size();
    const QByteArray stem = name.first(dot);
    const qsizetype room = kNameMax - number.size() - (name.size() - dot);
    return target.first(start) + stem.first(WholeCharacters(stem, room)) + number +
           name.sliced(dot);
}

/**
 * Gives @p from the name @p to or, while that is taken, the next numbered name; never
 * replaces a file. Returns 0 with @p placed set, or the error.
 */
int PlaceUnderFreeName(const QByteArray &from, const QByteArray &to, QByteArray &placed)
{
    constexpr int MaxNumber = 10000;
    for (int n = 1; n <= MaxNumber; ++n) {
        placed = n == 1 ? to : NumberedName(to, n);
        const int error = PlaceWithoutReplacing(from, placed);
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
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
 * Gives the complete copy @p temporary its final name @p to as @p clash says: replacing a file
 * of that name, never replacing one, or under the next free name. Returns 0 with @p placed set,
 * or the error (EEXIST: the name is taken and Skip was asked).
 */
int PlaceCopy(const QByteArray &temporary, const QByteArray &to, NameClash clash,
              QByteArray &placed)
{
    placed = to;
    switch (clash) {
    case NameClash::Replace:
        return ::rename(temporary.constData(), to.constData()) == 0 ? 0 : errno;
    case NameClash::Skip:
        return PlaceWithoutReplacing(temporary, to);
    case NameClash::KeepBoth:
        break;
    }
    return PlaceUnderFreeName(temporary, to, placed);
}

// Like cp without -p: setuid, setgid and sticky are not copied. A file system that keeps no
// permission bits is no reason to fail.
bool CopyPermissions(int fd, const struct stat &info)
{
    return ExportSystemCalls().fchmod(fd, info.st_mode & 0777) == 0 || Unsupported(errno);
}

/**
 * Copies the open @p source (whose status is @p info) to a new temporary file in the folder
 * of @p target and returns its name, or an empty name with errno set. The temporary file has
 * the source's permission bits and modification time and is complete on disk when returned.
 * Its name is short, so any name the target may have fits beside it.
 */
QByteArray CopyToTemporary(int source, const struct stat &info, const QByteArray &target)
{
    QByteArray temporary = target.left(target.lastIndexOf('/') + 1) + ".quarrow-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    Fd out(fd);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (CopyBytes(source, fd) && CopyPermissions(fd, info) && ::futimens(fd, times) == 0 &&
        ExportSystemCalls().fsync(fd) == 0 && ::close(fd) == 0) {
        out.fd = -1;
        return temporary;
    }
    RemoveQuietly(temporary);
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

// Writes all of @p bytes; a short write is repeated, so the device's own error shows.
bool WriteAllTo(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            *reason =
                written < 0 ? file.errorString() : QString::fromLocal8Bit(std::strerror(ENOSPC));
            return false;
        }
        done += written;
    }
    return true;
}

// A device is written in place (a temporary file renamed over it would replace the device);
// any other file is replaced atomically.
bool WriteListBytes(const QString &path, const QByteArray &bytes, QString *reason)
{
    struct stat info;
    const bool device =
        ::stat(EncodeFileName(path).constData(), &info) == 0 && S_ISCHR(info.st_mode);
    if (device) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            *reason = file.errorString();
            return false;
        }
        return WriteAllTo(file, bytes, reason);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = file.errorString();
        return false;
    }
    if (!WriteAllTo(file, bytes, reason)) {
        file.cancelWriting();
        return false;
    }
    if (file.commit())
        return true;
    *reason = file.errorString();
    return false;
}

// Writes a list file, or says which file could not be written and why.
bool WriteExportFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QString reason;
    if (WriteListBytes(path, bytes, &reason))
        return true;
    if (error)
        *error = QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), reason);
    return false;
}

} // namespace

ExportCalls &ExportSystemCalls()
{
    static ExportCalls calls{RenameNoReplace, ::link, ::fchmod, ::fsync, ::unlink};
    return calls;
}

FileIds IdentifyFiles(const QStringList &files)
{
    FileIds ids;
    for (const QString &file : files) {
        struct stat info;
        if (::stat(EncodeFileName(file).constData(), &info) == 0)
            ids.insert({quint64(info.st_dev), quint64(info.st_ino)});
    }
    return ids;
}

QString ExportTarget(const QString &source, const QString &folder)
{
    QString target = folder;
    if (!target.endsWith(u'/'))
        target += u'/';
    return target + QFileInfo(source).fileName();
}

QStringList ClashingFiles(const QStringList &files, const QString &folder)
{
    QStringList clashing;
    QSet<QString> names;
    const bool foldsCase = files.size() > 1 && FolderFoldsCase(folder);
    for (const QString &file : files) {
        const QString target = ExportTarget(file, folder);
        QString name = QFileInfo(target).fileName();
        if (foldsCase)
            name = name.toCaseFolded();
        struct stat source, existing;
        const bool inFolder = ::stat(EncodeFileName(target).constData(), &existing) == 0;
        const bool itself = inFolder && ::stat(EncodeFileName(file).constData(), &source) == 0 &&
                            source.st_dev == existing.st_dev && source.st_ino == existing.st_ino;
        if (names.contains(name) || (inFolder && !itself))
            clashing << file;
        names.insert(name);
    }
    return clashing;
}

ExportOutcome CopyIntoFolder(const QString &source, const QString &folder, const FileIds &keep,
                             NameClash clash)
{
    const QByteArray from = EncodeFileName(source);
    const QByteArray to = EncodeFileName(ExportTarget(source, folder));
    OpenSource in;
    if (!OpenRegular(from, in))
        return Failed(errno, to);
    if (SameFile(in.info, to))
        return {};
    struct stat existing;
    if (clash == NameClash::Skip && ::lstat(to.constData(), &existing) == 0)
        return {ExportFailure::TargetExists, ExportFailureText(ExportFailure::TargetExists), {}};
    if (clash != NameClash::KeepBoth && IsOneOf(to, keep))
        return {ExportFailure::KeptResult, ExportFailureText(ExportFailure::KeptResult), {}};
    const QByteArray temporary = CopyToTemporary(in.fd.fd, in.info, to);
    if (temporary.isEmpty())
        return Failed(errno, to);
    QByteArray placed;
    if (const int error = PlaceCopy(temporary, to, clash, placed); error != 0) {
        RemoveQuietly(temporary);
        return Failed(error, to);
    }
    ExportOutcome outcome;
    if (placed != to)
        outcome.placedAs = QFileInfo(DecodeFileName(placed)).fileName();
    return outcome;
}

ExportOutcome MoveIntoFolder(const QString &source, const QString &folder)
{
    const QByteArray from = EncodeFileName(source);
    const QByteArray to = EncodeFileName(ExportTarget(source, folder));
    struct stat info;
    if (::lstat(from.constData(), &info) != 0)
        return Failed(errno, to);
    if (S_ISDIR(info.st_mode))
        return Failed(ENOENT, to);
    if (SameFile(info, to))
        return {};
    const int error = PlaceWithoutReplacing(from, to);
    if (error != EXDEV)
        return error == 0 ? ExportOutcome{} : Failed(error, to);
    // Another file system: a complete copy first, named only while the name is free, and the
    // source removed only then.
    OpenSource in;
    if (!OpenRegular(from, in))
        return Failed(errno, to);
    const QByteArray temporary = CopyToTemporary(in.fd.fd, in.info, to);
    if (temporary.isEmpty())
        return Failed(errno, to);
    if (const int placed = PlaceWithoutReplacing(temporary, to); placed != 0) {
        RemoveQuietly(temporary);
        return Failed(placed, to);
    }
    if (ExportSystemCalls().unlink(from.constData()) != 0) {
        const int unlinkError = errno;
        RemoveQuietly(to); // the source stays: never leave the file twice
        return Failed(unlinkError, to);
    }
    return {};
}

bool WriteResultListFile(const QString &path, const QStringList &files, QString *error,
                         QStringList *refused)
{
    QByteArray bytes;
    for (const QString &file : files) {
        if (file.contains(u'\r') || file.contains(u'\n')) {
            if (refused)
                refused->append(file);
            continue;
        }
        bytes += EncodeFileName(QDir::toNativeSeparators(file)) + "\r\n";
    }
    return WriteExportFile(path, bytes, error);
}

bool WriteResultCsvFile(const QString &path, const QStringList &files,
                        const QList<FileFacts> &facts, QString *error)
{
    Q_ASSERT(files.size() == facts.size());
    QByteArray bytes = PropertiesCsvHeader() + "\r\n";
    for (qsizetype i = 0; i < files.size(); ++i)
        bytes += PropertiesCsvRecord(EncodeFileName(QDir::toNativeSeparators(files[i])), facts[i]) +
                 "\r\n";
    return WriteExportFile(path, bytes, error);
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
    case ExportFailure::DestinationGone:
        return QStringLiteral("destination folder missing");
    case ExportFailure::KeptResult:
        return QStringLiteral("a result with the same name is already in the folder");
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
