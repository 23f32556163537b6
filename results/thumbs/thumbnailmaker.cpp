#include "thumbnailmaker.h"

#include "exifpreview.h"
#include "filename.h"
#include "magickdecode.h"
#include "other_formats.h"
#include "probes.h"
#include "rawpreview.h"
#include "regularfile.h"
#include "svgthumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTransform>
#include <string_view>
#include <utility>

namespace quarrow {

namespace {

// Decoded pictures larger than this are refused, whatever the header claims.
constexpr int AllocationLimitMiB = 512;
// The most pixels the general decoder may be given: the allocation limit at four bytes a pixel.
// Some of its coders (WebP among them) allocate the whole image before anyone can look at its
// size, so the size the probes read decides first.
constexpr qint64 MaxDecodedPixels = qint64(AllocationLimitMiB) << 20 >> 2;
// Enough for every probe to tell its format by the signature, and in most files the size.
constexpr qint64 ProbedBytes = 1 << 20;

/**
 * The decoder Qt reads @p format (as the property reader's probes name it) with: its own and
 * the plug-ins shipped with it. Empty for the rest, which the general decoder's allow-list
 * judges. Content alone never picks a Qt decoder, so no plug-in that opens other files (as
 * the SVG one does for its images) ever sees one.
 */
QByteArray QtDecoderOf(const char *format)
{
    static constexpr std::pair<std::string_view, const char *> Decoders[] = {
        {"JPEG", "jpeg"}, {"PNG", "png"}, {"GIF", "gif"}, {"TIFF", "tiff"}, {"WebP", "webp"},
        {"BMP", "bmp"},   {"ICO", "ico"}, {"PNM", "ppm"}, {"TGA", "tga"},   {"WBMP", "wbmp"}};
    for (const auto &[name, decoder] : Decoders) {
        if (format && name == format)
            return decoder;
    }
    return {};
}

/**
 * What the probes find in the first bytes of @p file: its format, and its size when read. An
 * SVG (for the general decoder a format it never takes) is looked for after the others.
 */
imageinfo::ProbeResult Probed(QFile &file)
{
    if (!file.seek(0))
        return std::nullopt;
    const QByteArray head = file.read(ProbedBytes);
    const imageinfo::Source source(
        {reinterpret_cast<const std::uint8_t *>(head.constData()), std::size_t(head.size())});
    imageinfo::ProbeResult found = imageinfo::probeContent(source);
    if (!found) {
        found = imageinfo::probeSvg(source);
        if (found)
            found->format = "SVG";
    }
    return found;
}

/** Whether the header's size is beyond what one decode may hold, whichever decoder it takes. */
bool TooLarge(const imageinfo::ProbeResult &found)
{
    return found && found->valid && qint64(found->width) * found->height > MaxDecodedPixels;
}

/** Makes @p reader use the decoder of @p format alone, whatever the content looks like. */
void UseOnly(QImageReader &reader, const QByteArray &format)
{
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

/** An EXIF orientation (1 to 8) as the transformation that shows the picture upright. */
QImageIOHandler::Transformations TransformationOf(int orientation)
{
    switch (orientation) {
    case 2:
        return QImageIOHandler::TransformationMirror;
    case 3:
        return QImageIOHandler::TransformationRotate180;
    case 4:
        return QImageIOHandler::TransformationFlip;
    case 5:
        return QImageIOHandler::TransformationFlipAndRotate90;
    case 6:
        return QImageIOHandler::TransformationRotate90;
    case 7:
        return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8:
        return QImageIOHandler::TransformationRotate270;
    default:
        return QImageIOHandler::TransformationNone;
    }
}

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

/**
 * Whether Qt's smooth scaling, which the decoders' scaled reads use too, gets @p format wrong:
 * it shows one-bit images in black and white whatever their colour table says, and applies the
 * alpha of sixteen-bit colours twice.
 */
bool ScalesWrongly(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_RGBA64;
}

QImage FitInto(QImage image, int side)
{
    if (image.width() <= side && image.height() <= side)
        return image;
    if (ScalesWrongly(image.format()))
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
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
    QImageReader reader(&buffer);
    UseOnly(reader, "jpeg");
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
    const auto preview = imageinfo::readRawPreview(NativeFileName(path));
    if (!preview)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(
        reinterpret_cast<const char *>(preview->jpeg.data()), qsizetype(preview->jpeg.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    UseOnly(reader, "jpeg");
    const QSize size = reader.size();
    if (std::max(size.width(), size.height()) < side ||
        !SameAspect(size, {preview->imageWidth, preview->imageHeight}))
        return {};
    return Oriented(reader.read(), OrientationOfFlip(preview->flip));
}

QImage ScaledDecode(QImageReader &reader, QSize stored, int side)
{
    if (stored.isValid() && (stored.width() > side || stored.height() > side) &&
        !ScalesWrongly(reader.imageFormat())) {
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

bool IsSvg(const imageinfo::ProbeResult &found)
{
    return found && qstrcmp(found->format, "SVG") == 0;
}

/** An SVG drawn at the largest size of the aspect its root gives that fits the thumbnail. */
Thumbnail SvgThumbnail(QFile &file, const ImageProperties &found, int side)
{
    if (!found.valid)
        return {{}, ThumbnailSource::None, QStringLiteral("damaged or too large to show"), {}};
    QSize size = QSize(found.width, found.height).scaled(side, side, Qt::KeepAspectRatio);
    size = size.expandedTo({1, 1});
    QString error;
    QImage image = RenderSvg(file, size, &error);
    if (image.isNull())
        return {{}, ThumbnailSource::None, error, {}};
    return {image, ThumbnailSource::ScaledDecode, {}, {}};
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
    const imageinfo::ProbeResult found = Probed(file);
    if (IsSvg(found))
        return SvgThumbnail(file, *found, side);
    const QByteArray decoder = found ? QtDecoderOf(found->format) : QByteArray();
    QImageReader::setAllocationLimit(AllocationLimitMiB);
    file.seek(0);
    QImageReader reader(&file);
    UseOnly(reader, decoder);
    reader.setAutoTransform(true);
    if (!decoder.isEmpty() && reader.canRead()) {
        const QSize stored = reader.size();
        // The JPEG and TIFF decoders turn the picture themselves; the PNG and WebP ones ignore
        // its EXIF block, so the orientation the probe read there is applied here.
        const QImageIOHandler::Transformations turnedByDecoder = reader.transformation();
        const QImageIOHandler::Transformations orientation =
            turnedByDecoder != QImageIOHandler::TransformationNone
                ? turnedByDecoder
                : TransformationOf(found->orientation);
        QImage preview = EmbeddedPreview(exifPreview, stored, side, orientation);
        if (!preview.isNull())
            return Made(preview, ThumbnailSource::EmbeddedPreview, side);
        QImage image = ScaledDecode(reader, stored, side);
        if (turnedByDecoder == QImageIOHandler::TransformationNone)
            image = Oriented(image, orientation);
        if (!image.isNull())
            return Made(image, ThumbnailSource::ScaledDecode, side);
    }
    // Qt checks the size itself before it allocates; the general decoder may not.
    if (TooLarge(found))
        return {{}, ThumbnailSource::None, QStringLiteral("too large to show"), {}};
    QImage image = DecodeWithMagick(file, QFileInfo(path).suffix(), side);
    if (!image.isNull())
        return Made(image, ThumbnailSource::Magick, side);
    return {{},
            ThumbnailSource::None,
            decoder.isEmpty() ? QStringLiteral("not an image format shown here")
                              : reader.errorString(),
            {}};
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
            return {FitInto(*cached, side), ThumbnailSource::SharedCache, {}, *stamp};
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
