#include "sharedthumbnailcache.h"

#include "filename.h"
#include "regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

namespace {

// Other programs may leave entries larger than their bucket. Those up to this many times its
// side are scaled down; larger ones, or ones of more pixels than this, are passed over unread:
// decoding them would cost more than making the thumbnail afresh.
constexpr int MaxEntrySideFactor = 4;
constexpr qint64 MaxEntryPixels = qint64(2048) * 2048;

const QString UriKey = QStringLiteral("Thumb::URI");
const QString MTimeKey = QStringLiteral("Thumb::MTime");
const QString SizeKey = QStringLiteral("Thumb::Size");

QString FolderOf(int bucket)
{
    switch (bucket) {
    case 128:
        return QStringLiteral("normal");
    case 256:
        return QStringLiteral("large");
    case 512:
        return QStringLiteral("x-large");
    default:
        return QStringLiteral("xx-large");
    }
}

// A name that is not UTF-8 is named by its own bytes, percent-encoded, so two such names
// never share an entry.
QByteArray UriOf(const QString &file)
{
    const QString absolute = QFileInfo(file).absoluteFilePath();
    const QByteArray bytes = EncodeFileName(absolute);
    if (QString::fromUtf8(bytes) == absolute)
        return QUrl::fromLocalFile(absolute).toEncoded();
    return "file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@");
}

/**
 * The folder @p name in the folder @p parent (a descriptor, or AT_FDCWD), made with mode 0700
 * when missing and opened without following a link; -1 when it is a link, not a folder or not
 * ours. One made with a wider mode (by an older version) is narrowed to 0700.
 */
int OpenPrivateFolder(int parent, const char *name)
{
    if (::mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() ||
                    ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/** Writes @p image as a PNG named @p name into the folder @p folder: a new 0600 file, renamed
 *  into place so an old entry is replaced atomically. */
void WriteInto(int folder, const QString &name, const QImage &image)
{
    const QByteArray temporary =
        "quarrow-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".png";
    const int fd = ::openat(folder, temporary.constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    QFile out;
    const bool written = out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                         image.save(&out, "png") && out.flush();
    out.close();
    if (!written ||
        ::renameat(folder, temporary.constData(), folder, QFile::encodeName(name).constData()) != 0)
        ::unlinkat(folder, temporary.constData(), 0);
}

QString MTimeOf(const QDateTime &modified)
{
    return QString::number(modified.toSecsSinceEpoch());
}

bool Decodable(QSize entry, int bucket)
{
    const int side = MaxEntrySideFactor * bucket;
    return entry.isValid() && entry.width() <= side && entry.height() <= side &&
           qint64(entry.width()) * entry.height() <= MaxEntryPixels;
}

// Thumb::Size is optional in the standard: an entry without it is judged by its time alone.
bool Matches(const QImage &entry, const QString &file, const FileStamp &stamp)
{
    const QString size = entry.text(SizeKey);
    return entry.text(UriKey) == QString::fromLatin1(UriOf(file)) &&
           entry.text(MTimeKey) == MTimeOf(stamp.modified) &&
           (size.isEmpty() || size == QString::number(stamp.size));
}

} // namespace

SharedThumbnailCache::SharedThumbnailCache(QString root) : m_root(std::move(root)) {}

QString SharedThumbnailCache::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/thumbnails");
}

int SharedThumbnailCache::bucketFor(int side)
{
    for (int bucket : {128, 256, 512, 1024}) {
        if (side <= bucket)
            return bucket;
    }
    return 0;
}

QString SharedThumbnailCache::thumbnailPath(const QString &file, int bucket) const
{
    const QByteArray md5 = QCryptographicHash::hash(UriOf(file), QCryptographicHash::Md5).toHex();
    return m_root + u'/' + FolderOf(bucket) + u'/' + QString::fromLatin1(md5) +
           QStringLiteral(".png");
}

std::optional<QImage> SharedThumbnailCache::read(const QString &file, const FileStamp &stamp,
                                                 int bucket) const
{
    QFile entry;
    QString error;
    if (!OpenRegularFile(thumbnailPath(file, bucket), entry, &error))
        return std::nullopt;
    QImageReader reader(&entry, "png");
    reader.setAutoDetectImageFormat(false);
    if (!reader.canRead() || !Decodable(reader.size(), bucket))
        return std::nullopt;
    // The reader's own text() splits keys at the first ':', so the keys are read from the image.
    QImage image = reader.read();
    if (image.isNull() || !Matches(image, file, stamp))
        return std::nullopt;
    return image;
}

void SharedThumbnailCache::write(const QString &file, const FileStamp &stamp, int bucket,
                                 QImage image) const
{
    if (!QDir().mkpath(QFileInfo(m_root).path()))
        return;
    const int root = OpenPrivateFolder(AT_FDCWD, NativeFileName(m_root).c_str());
    if (root < 0)
        return;
    const int folder = OpenPrivateFolder(root, FolderOf(bucket).toLatin1().constData());
    ::close(root);
    if (folder < 0)
        return;
    image.setText(UriKey, QString::fromLatin1(UriOf(file)));
    image.setText(MTimeKey, MTimeOf(stamp.modified));
    image.setText(SizeKey, QString::number(stamp.size));
    image.setText(QStringLiteral("Software"), QStringLiteral("Quarrow"));
    WriteInto(folder, QFileInfo(thumbnailPath(file, bucket)).fileName(), image);
    ::close(folder);
}

bool SharedThumbnailCache::contains(const QString &file) const
{
    return QFileInfo(file).absoluteFilePath().startsWith(m_root + u'/');
}

} // namespace quarrow
