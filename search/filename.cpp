/*
 * Converts file names between bytes and QString without losing bytes that are not UTF-8. Decoding
 * hides such a byte in a lone low surrogate, which valid UTF-8 can never produce, and encoding
 * turns that surrogate back into the byte. NativeFileName() uses the encoder except on Windows,
 * where names are UTF-16 already.
 */
#include "filename.h"

#include <QUtf8StringView>

namespace quarrow {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at @p i, or 0 when the byte there starts none.
qsizetype validSequenceLength(QByteArrayView b, qsizetype i)
{
    const auto at = [&](qsizetype k) { return uchar(b[k]); };
    const uchar c = at(i);
    qsizetype len = 0;
    char32_t min = 0;
    char32_t cp = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        len = 2, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > b.size())
        return 0;
    for (qsizetype k = 1; k < len; ++k) {
        if ((at(i + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and gives (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (at(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 gives 0, below the minimum of 0x80), values beyond Unicode and
    // encoded surrogates. Accepting the last would let plain input imitate an escape.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

} // namespace

QString DecodeFileName(QByteArrayView bytes)
{
    if (QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype len = validSequenceLength(bytes, i);
        if (len == 0) {
            // Only one byte is consumed, so the next one is examined afresh. Bytes below 0x80 are
            // always valid, so escapes lie between U+DC80 and U+DCFF: E9 becomes U+DCE9.
            out.append(QChar(char16_t(kEscapeBase + uchar(bytes[i]))));
            ++i;
        } else {
            out.append(QString::fromUtf8(bytes.sliced(i, len)));
            i += len;
        }
    }
    return out;
}

QByteArray EncodeFileName(QStringView name)
{
    bool escaped = false;
    for (QChar c : name) {
        // A quick test that may also hit the second half of a normal pair, such as U+1F480 (D83D
        // DC80). The loop below tells the two apart by looking at the unit before.
        if (c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF) {
            escaped = true;
            break;
        }
    }
    if (!escaped)
        return name.toUtf8();
    QByteArray out;
    // One UTF-16 unit takes at most three bytes in UTF-8.
    out.reserve(name.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool lowSurrogateAlone = c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF &&
                                       (i == 0 || !QChar::isHighSurrogate(name[i - 1].unicode()));
        if (lowSurrogateAlone) {
            // Writes the ordinary text before the escape as one run, so that surrogate pairs
            // within it stay together.
            out.append(name.mid(runStart, i - runStart).toUtf8());
            out.append(char(c - kEscapeBase));
            runStart = i + 1;
        }
    }
    out.append(name.mid(runStart).toUtf8());
    return out;
}

std::filesystem::path::string_type NativeFileName(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toStdWString();
#else
    const QByteArray bytes = EncodeFileName(path);
    return {bytes.constData(), std::size_t(bytes.size())};
#endif
}

} // namespace quarrow
