/*
 * Rewrites a language file so that text-only lines end in "=", which makes Parse() read their text
 * as a key instead of a value without one. The file is decoded by its byte-order mark, changed
 * line by line and written back in the same encoding, but only if some line changed.
 */
#include "lngnormalize.h"

#include "lngdocument.h"
#include "lngtext.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quarrow {

namespace {

struct Encoding
{
    QStringConverter::Encoding codec;
    QByteArray bom;
};

// Without a mark there is no encoding to write back in, and the caller leaves the file alone.
std::optional<Encoding> encodingOf(LngBom bom)
{
    switch (bom) {
    case LngBom::Utf16LE:
        return Encoding{QStringConverter::Utf16LE, "\xFF\xFE"};
    case LngBom::Utf16BE:
        return Encoding{QStringConverter::Utf16BE, "\xFE\xFF"};
    case LngBom::Utf8:
        return Encoding{QStringConverter::Utf8, "\xEF\xBB\xBF"};
    case LngBom::None:
        break;
    }
    return std::nullopt;
}

/** Appends "=" to each text-only line; returns how many lines changed. */
int addMissingEquals(QStringList &lines)
{
    int changed = 0;
    for (QString &line : lines) {
        if (line.contains(u'='))
            continue;
        const QString trimmed = TrimText(line);
        // Lines ending in "]" are passed over so that section headers stay headers.
        if (trimmed.isEmpty() || trimmed.endsWith(u']'))
            continue;
        line = trimmed + u'=';
        ++changed;
    }
    return changed;
}

// Every line ends in CR LF afterwards, whatever break it had before, the last line included.
bool writeLines(const QString &path, const QStringList &lines, const Encoding &encoding,
                QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    const QByteArray data = encoding.bom + QStringEncoder(encoding.codec).encode(text);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file.errorString());
    return false;
}

} // namespace

// Returns false only when writing fails; an unreadable, oversized, unmarked or unchanged file
// counts as success.
bool NormalizeLangFile(const QString &path, QString *error)
{
    QFile file(path);
    // A file too large to read whole is left alone rather than written back cut short.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLngFileBytes)
        return true;
    const QByteArray data = file.readAll();
    // Closed before writing, because Windows does not let an open file be replaced.
    file.close();
    const std::optional<Encoding> encoding = encodingOf(DetectBom(data));
    if (!encoding)
        return true;
    QStringList lines =
        SplitLngLines(QStringDecoder(encoding->codec).decode(data.mid(encoding->bom.size())));
    if (addMissingEquals(lines) == 0)
        return true;
    return writeLines(path, lines, *encoding, error);
}

} // namespace quarrow
