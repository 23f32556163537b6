#include "magickdecode.h"

#include "magickpixels.h"

#include <QIODevice>

namespace quarrow {

namespace {

// The long-tail formats are rarely this large; a larger file is not read into memory whole.
constexpr qint64 MaxFileBytes = 256 << 20;

} // namespace

void PrepareMagick()
{
    imageinfo::prepareMagick();
}

QImage DecodeWithMagick(QIODevice &file, const QString &extension, int side)
{
    const qint64 size = file.size();
    if (size <= 0 || size > MaxFileBytes || !file.seek(0))
        return {};
    const QByteArray bytes = file.readAll();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    const auto pixels = imageinfo::decodeWithMagick({data, std::size_t(bytes.size())},
                                                    extension.toLower().toStdString(), side);
    if (!pixels)
        return {};
    const QImage view(pixels->rgba.data(), pixels->width, pixels->height, pixels->width * 4,
                      QImage::Format_RGBA8888);
    return view.copy();
}

} // namespace quarrow
