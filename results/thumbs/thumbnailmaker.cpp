#include "thumbnailmaker.h"

#include "exifpreview.h"
#include "magickdecode.h"
#include "rawpreview.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrow {

namespace {

// Decoded pictures larger than this are refused, whatever the header claims.
constexpr int AllocationLimitMiB = 512;

QImage Oriented(QImage image, QImageIOHandler::Transformations orientation)
{
    if (orientation == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    if (orientation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    image = image.mirrored(orientation & QImageIOHandler::TransformationMirror,
                           orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

QImage FitInto(const QImage &image, int side)
{
    if (image.width() <= side && image.height() <= side)
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool SameAspect(QSize a, QSize b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const double ra = double(a.width()) / a.height();
    const double rb = double(b.width()) / b.height();
    return std::abs(ra - rb) <= 0.02 * ra;
}

/** The embedded preview, when it is as large as the thumbnail and shows the whole image. */
QImage EmbeddedPreview(const QByteArray &bytes, QSize stored, int side,
                       QImageIOHandler::Transformations orientation)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (std::max(size.width(), size.height()) < side || !SameAspect(size, stored))
        return {};
    return Oriented(reader.read(), orientation);
}

QImageIOHandler::Transformations OrientationOfFlip(int flip)
{
    switch (flip) {
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 5:
        return QImageIOHandler::TransformationRotate270;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

/** The preview a camera stored in a RAW file, on the same terms as an EXIF preview. */
QImage RawPreviewImage(const QString &path, int side)
{
    const auto preview = imageinfo::readRawPreview(QFile::encodeName(path).toStdString());
    if (!preview)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char *>(preview->jpeg.data()), qsizetype(preview->jpeg.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    const QSize size = reader.size();
    if (std::max(size.width(), size.height()) < side ||
        !SameAspect(size, {preview->imageWidth, preview->imageHeight}))
        return {};
    return Oriented(reader.read(), OrientationOfFlip(preview->flip));
}

QImage ScaledDecode(QImageReader &reader, QSize stored, int side)
{
    if (stored.isValid() && (stored.width() > side || stored.height() > side)) {
        reader.setScaledSize(stored.scaled(side, side, Qt::KeepAspectRatio));
        // Below 50 the JPEG decoder takes its fast integer transform and plain upsampling,
        // which a picture shrunk this far cannot show.
        reader.setQuality(40);
    }
    return reader.read();
}

Thumbnail Made(QImage image, ThumbnailSource source, int side)
{
    return {FitInto(image, side), source, {}, {}};
}

/**
 * Opens @p path into @p file and returns its stamp, taken from the open descriptor; nothing,
 * with @p error, when it cannot be opened or is not a regular file.
 */
std::optional<FileStamp> OpenRegularFile(const QString &path, QFile &file, QString *error)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer before the check below could
    // turn it away; on a regular file the flag changes nothing.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        *error = qt_error_string(errno);
        return std::nullopt;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *error = file.errorString();
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    const qint64 modifiedMs = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return FileStamp{qint64(st.st_size), QDateTime::fromMSecsSinceEpoch(modifiedMs, Qt::UTC)};
}

Thumbnail MakeFresh(QFile &file, const QString &path, int side, const ThumbnailOptions &options)
{
    if (options.embeddedPreviews) {
        QImage preview = RawPreviewImage(path, side);
        if (!preview.isNull())
            return Made(preview, ThumbnailSource::EmbeddedPreview, side);
    }
    // Read before the decoder starts, which keeps its place in the file between calls.
    const QByteArray exifPreview = options.embeddedPreviews ? ExifPreviewBytes(file) : QByteArray();
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    file.seek(0);
    // The file opened from a descriptor has no name: its content alone picks the format.
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        const QSize stored = reader.size();
        QImage preview = EmbeddedPreview(exifPreview, stored, side, reader.transformation());
        if (!preview.isNull())
            return Made(preview, ThumbnailSource::EmbeddedPreview, side);
        QImage image = ScaledDecode(reader, stored, side);
        if (!image.isNull())
            return Made(image, ThumbnailSource::ScaledDecode, side);
    }
    QImage image = DecodeWithMagick(file, QFileInfo(path).suffix(), side);
    if (!image.isNull())
        return Made(image, ThumbnailSource::Magick, side);
    return {{}, ThumbnailSource::None, reader.errorString(), {}};
}

bool UsesSharedCache(const QString &path, int side, const ThumbnailOptions &options)
{
    return options.cache && SharedThumbnailCache::bucketFor(side) == side &&
           !options.cache->contains(path);
}

} // namespace

Thumbnail MakeThumbnail(const QString &path, int side, const ThumbnailOptions &options)
{
    QFile file;
    QString error;
    const std::optional<FileStamp> stamp = OpenRegularFile(path, file, &error);
    if (!stamp)
        return {{}, ThumbnailSource::None, error, {}};
    const bool shared = UsesSharedCache(path, side, options);
    if (shared) {
        if (std::optional<QImage> cached = options.cache->read(path, *stamp, side))
            return {*cached, ThumbnailSource::SharedCache, {}, *stamp};
    }
    Thumbnail made = MakeFresh(file, path, side, options);
    made.stamp = *stamp;
    if (shared && options.writeCache)
        StoreThumbnail(path, side, made, options);
    return made;
}

void StoreThumbnail(const QString &path, int side, const Thumbnail &made,
                    const ThumbnailOptions &options)
{
    if (made.image.isNull() || made.source == ThumbnailSource::SharedCache ||
        !UsesSharedCache(path, side, options))
        return;
    options.cache->write(path, made.stamp, side, made.image);
}

} // namespace quarrow
