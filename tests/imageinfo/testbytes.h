#pragma once

#include "probes.h"

#include <QByteArray>
#include <QString>

// Small builders for the byte layouts the probe tests write themselves.
namespace testbytes {

inline QByteArray B16(quint16 v)
{
    const char b[2] = {char(v >> 8), char(v)};
    return QByteArray(b, 2);
}
inline QByteArray B32(quint32 v)
{
    return B16(quint16(v >> 16)) + B16(quint16(v));
}
inline QByteArray L16(quint16 v)
{
    const char b[2] = {char(v), char(v >> 8)};
    return QByteArray(b, 2);
}
inline QByteArray L32(quint32 v)
{
    return L16(quint16(v)) + L16(quint16(v >> 16));
}

inline quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xffffffffu;
    for (char ch : data) {
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

inline QByteArray pngChunk(const char *type, const QByteArray &data)
{
    const QByteArray body = QByteArray(type, 4) + data;
    return B32(quint32(data.size())) + body + B32(crc32(body));
}

/** A PNG signature and IHDR chunk, then @p after. */
inline QByteArray png(quint32 width, quint32 height, int depth, int colour,
                      const QByteArray &after = {})
{
    QByteArray ihdr = B32(width) + B32(height);
    ihdr += char(depth);
    ihdr += char(colour);
    ihdr += QByteArray(3, 0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + after;
}

/** An ISO BMFF / JP2 box with a 32-bit size. */
inline QByteArray box(const char *type, const QByteArray &payload)
{
    return B32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}
/** A full box: version and 24-bit flags before the payload. */
inline QByteArray fullBox(const char *type, quint8 version, quint32 flags,
                          const QByteArray &payload)
{
    return box(type, char(version) + B32(flags).mid(1) + payload);
}

inline quarrow::imageinfo::ProbeResult
probe(quarrow::imageinfo::ProbeResult (*fn)(const quarrow::imageinfo::Source &),
      const QByteArray &bytes)
{
    quarrow::imageinfo::Source src{std::span(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()))};
    return fn(src);
}

/**
 * "not mine", why the file is unreadable ("damaged", "too_large"; "no reason" when none is
 * given) or "WxH BxS dpi D", for compact expected values in tables.
 */
inline QString describe(const quarrow::imageinfo::ProbeResult &r)
{
    if (!r)
        return "not mine";
    if (!r->valid)
        return r->unreadable == quarrow::Unreadable::None ? "no reason"
                                                          : UnreadableKey(r->unreadable);
    if (r->unreadable != quarrow::Unreadable::None)
        return "valid with a reason";
    return QString("%1x%2 %3x%4 dpi %5")
        .arg(r->width)
        .arg(r->height)
        .arg(r->bitsPerSample)
        .arg(r->samplesPerPixel)
        .arg(r->dpiX);
}

} // namespace testbytes
