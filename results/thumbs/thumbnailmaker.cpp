#include "thumbnailmaker.h"

#include "exifpreview.h"
#include "magickdecode.h"
#include "rawpreview.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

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
QImage EmbeddedPreview(const QString &path, QSize stored, int side,
                       QImageIOHandler::Transformations orientation)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = ExifPreviewBytes(file);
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
    return {FitInto(image, side), source, {}};
}

Thumbnail MakeFresh(const QString &path, int side, const ThumbnailOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, ThumbnailSource::None, file.errorString()};
    if (options.embeddedPreviews) {
        QImage preview = RawPreviewImage(path, side);
        if (!preview.isNull())
            return Made(preview, ThumbnailSource::EmbeddedPreview, side);
    }
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (reader.canRead()) {
        const QSize stored = reader.size();
        const QImageIOHandler::Transformations orientation = reader.transformation();
        if (options.embeddedPreviews) {
            // Read through a file of its own: the decoder keeps its place in `file`.
            QImage preview = EmbeddedPreview(path, stored, side, orientation);
            if (!preview.isNull())
                return Made(preview, ThumbnailSource::EmbeddedPreview, side);
        }
        QImage image = ScaledDecode(reader, stored, side);
        if (!image.isNull())
            return Made(image, ThumbnailSource::ScaledDecode, side);
    }
    QImage image = DecodeWithMagick(path, side);
    if (!image.isNull())
        return Made(image, ThumbnailSource::Magick, side);
    return {{}, ThumbnailSource::None, reader.errorString()};
}

bool UsesSharedCache(const QString &path, const QFileInfo &info, int side,
                     const ThumbnailOptions &options)
{
    return options.cache && SharedThumbnailCache::bucketFor(side) == side && info.isFile() &&
           !options.cache->contains(path);
}

} // namespace

Thumbnail MakeThumbnail(const QString &path, int side, const ThumbnailOptions &options)
{
    const QFileInfo info(path);
    const bool shared = UsesSharedCache(path, info, side, options);
    if (shared) {
        if (std::optional<QImage> cached = options.cache->read(path, info.lastModified(), side))
            return {*cached, ThumbnailSource::SharedCache, {}};
    }
    Thumbnail made = MakeFresh(path, side, options);
    if (shared && options.writeCache)
        StoreThumbnail(path, side, made, options);
    return made;
}

void StoreThumbnail(const QString &path, int side, const Thumbnail &made,
                    const ThumbnailOptions &options)
{
    const QFileInfo info(path);
    if (made.image.isNull() || made.source == ThumbnailSource::SharedCache ||
        !UsesSharedCache(path, info, side, options))
        return;
    options.cache->write(path, info.lastModified(), side, made.image);
}

} // namespace quarrow
