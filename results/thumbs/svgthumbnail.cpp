/*
 * Turns an SVG document, plain or gzip-compressed, into an image. The bytes are read and inflated
 * under one size limit, passed through SelfContainedSvg(), and only the rewritten document reaches
 * the renderer. Each stage that fails sets the error text and ends the work with a null image.
 */
#include "svgthumbnail.h"

#include "selfcontainedsvg.h"

#include <QPainter>
#include <QSvgRenderer>
#include <zlib.h>

namespace quarrow {

namespace {

// Larger than the largest drawings seen in icon themes and wallpapers, compressed or not.
constexpr qint64 MaxDocumentBytes = 32 << 20;
constexpr qint64 InputChunk = 64 << 10;

bool IsGzip(const QByteArray &head)
{
    return head.startsWith("\x1f\x8b\x08");
}

/** The document a gzip stream in @p file inflates to, or nothing when broken or too large. */
std::optional<QByteArray> Inflated(QIODevice &file)
{
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    // The spare byte tells a document of exactly the limit from a longer one: at 32 MiB one byte
    // stays free, so inflate() can still reach the end of the stream, while a longer document
    // fills the buffer and is refused below.
    QByteArray out(MaxDocumentBytes + 1, Qt::Uninitialized);
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    int status = Z_OK;
    while (status == Z_OK && stream.avail_out > 0) {
        QByteArray in = file.read(InputChunk);
        if (in.isEmpty())
            break;
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(in.size());
        while (status == Z_OK && stream.avail_in > 0 && stream.avail_out > 0)
            status = inflate(&stream, Z_NO_FLUSH);
    }
    const qsizetype size = out.size() - qsizetype(stream.avail_out);
    inflateEnd(&stream);
    // Input that ends early leaves the status at Z_OK, so a truncated stream is refused here too.
    if (status != Z_STREAM_END || size > MaxDocumentBytes)
        return std::nullopt;
    out.truncate(size);
    return out;
}

/** The document's bytes, inflated when compressed; nothing, with @p error, when too large. */
std::optional<QByteArray> DocumentBytes(QIODevice &file, QString *error)
{
    if (file.size() > MaxDocumentBytes || !file.seek(0)) {
        *error = QStringLiteral("too large to show");
        return std::nullopt;
    }
    // Peeking leaves the position at 0, so either branch reads from the first byte.
    if (!IsGzip(file.peek(3)))
        return file.read(MaxDocumentBytes);
    std::optional<QByteArray> document = Inflated(file);
    if (!document)
        *error = QStringLiteral("damaged or too large to show");
    return document;
}

} // namespace

QImage RenderSvg(QIODevice &file, QSize size, QString *error)
{
    const std::optional<QByteArray> document = DocumentBytes(file, error);
    if (!document)
        return {};
    const std::optional<QByteArray> safe = SelfContainedSvg(*document, error);
    if (!safe)
        return {};
    QSvgRenderer renderer(*safe);
    if (!renderer.isValid() || size.isEmpty()) {
        *error = QStringLiteral("cannot be drawn");
        return {};
    }
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the kept aspect ratio may leave margins
    // undrawn: a 100x50 drawing in a 256x256 image covers 256x128.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace quarrow
