#include "sharedthumbnailcache.h"

#include <cstdio>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace quarrow {

namespace {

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

QByteArray UriOf(const QString &file)
{
    return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toEncoded();
}

QString MTimeOf(const QDateTime &modified)
{
    return QString::number(modified.toSecsSinceEpoch());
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
    QImageReader reader(thumbnailPath(file, bucket), "png");
    if (!reader.canRead())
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
    const QString target = thumbnailPath(file, bucket);
    const QDir folder = QFileInfo(target).dir();
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return;
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    image.setText(UriKey, QString::fromLatin1(UriOf(file)));
    image.setText(MTimeKey, MTimeOf(stamp.modified));
    image.setText(SizeKey, QString::number(stamp.size));
    image.setText(QStringLiteral("Software"), QStringLiteral("Quarrow"));
    // A temporary file is created with mode 0600; the rename replaces an old entry atomically.
    QTemporaryFile out(folder.filePath(QStringLiteral("quarrow-XXXXXX.png")));
    if (!out.open() || !image.save(&out, "png") || !out.flush())
        return;
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData()) == 0)
        out.setAutoRemove(false);
}

bool SharedThumbnailCache::contains(const QString &file) const
{
    return QFileInfo(file).absoluteFilePath().startsWith(m_root + u'/');
}

} // namespace quarrow
