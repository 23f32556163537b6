/*
 * Converts filter rows to and from a text file that holds two lines per row. Reading goes from
 * size-checked bytes to decoded text, then through the row and line limits, and only then to the
 * caller's list, so a refused file adds nothing. Writing joins the rows into one text, encodes it
 * and replaces the file in one step. Failures in either direction leave through one helper that
 * fills the optional error text.
 */
#include "filterlistfile.h"

#include "textfile.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace quarrow {

namespace {

// A filter list is a few lines; a file far larger was picked by mistake and is not loaded.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

const QByteArray kUtf8Mark("\xef\xbb\xbf");
const QByteArray kUtf16LeMark("\xff\xfe");
const QByteArray kUtf16BeMark("\xfe\xff");
const QString kCannotOpen = QStringLiteral("Cannot open file \"%1\". %2");

QString fileError(const QString &what, const QString &path, const QString &reason)
{
    // Both values go into one arg() call, so a "%2" inside the path is not taken for a
    // placeholder.
    return what.arg(QDir::toNativeSeparators(path), reason);
}

bool fail(QString *error, const QString &message)
{
    // Callers may pass null when they don't want the text; the constant false lets them return
    // this call directly.
    if (error)
        *error = message;
    return false;
}

/** Reads the whole of a regular file; pipes and devices are refused, as they may never end. */
bool readBytes(const QString &path, QByteArray &bytes, QString *error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return fail(error,
                    fileError(kCannotOpen, path, QStringLiteral("The file does not exist.")));
    if (!info.isFile())
        return fail(error, fileError(kCannotOpen, path, QStringLiteral("It is not a file.")));
    if (info.size() > kMaxFileSize)
        return fail(error, fileError(kCannotOpen, path, QStringLiteral("The file is too large.")));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, fileError(kCannotOpen, path, file.errorString()));
    // Asks for one byte over the limit, so a file that grew after the size check above is still
    // noticed below without reading it all.
    bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, fileError(kCannotOpen, path, file.errorString()));
    if (bytes.size() > kMaxFileSize)
        return fail(error, fileError(kCannotOpen, path, QStringLiteral("The file is too large.")));
    return true;
}

/** The number of lines SplitLines() gives for @p text, counted without making them. */
qsizetype lineCount(QStringView text)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps onto the LF of a CR LF pair so that the pair counts as one break.
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            ++breaks;
    }
    const bool endsWithBreak = text.endsWith(u'\r') || text.endsWith(u'\n');
    // Text after the last break is a line of its own: "a\r\nb" has one break and two lines,
    // "a\r\n" one break and one line, and empty text none.
    return text.isEmpty() || endsWithBreak ? breaks : breaks + 1;
}

/** The index of the first line longer than kMaxFilterLineLength, or -1. */
qsizetype firstLongLine(const QStringList &lines)
{
    const auto isLong = [](const QString &line) { return line.size() > kMaxFilterLineLength; };
    const auto found = std::ranges::find_if(lines, isLong);
    // The index is zero-based; ReadFilterListFile() adds 1 for its message.
    return found == lines.cend() ? -1 : qsizetype(found - lines.cbegin());
}

} // namespace

QByteArray FilterListFileBytes(const FilterList &rows)
{
    QString text;
    for (const FilterEntry &row : rows)
        text += row.kind + QLatin1String("\r\n") + row.params + QLatin1String("\r\n");
    return EncodeListText(text);
}

QString DecodeListText(const QByteArray &bytes, QStringConverter::Encoding fallback)
{
    QStringConverter::Encoding encoding = fallback;
    qsizetype mark = 0;
    if (bytes.startsWith(kUtf8Mark)) {
        encoding = QStringConverter::Utf8;
        mark = kUtf8Mark.size();
    } else if (bytes.startsWith(kUtf16LeMark)) {
        encoding = QStringConverter::Utf16LE;
        mark = kUtf16LeMark.size();
    } else if (bytes.startsWith(kUtf16BeMark)) {
        encoding = QStringConverter::Utf16BE;
        mark = kUtf16BeMark.size();
    }
    // ConvertInitialBom keeps a mark that the file repeats after the one we dropped as text.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    // Decoding starts after the mark, or at byte 0 when none was found and the fallback applies.
    return decoder.decode(QByteArrayView(bytes).sliced(mark));
}

QByteArray EncodeListText(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    // Decoding the bytes again catches characters that the encoder replaced with a similar one
    // without reporting an error. Any difference from the text leads to the UTF-8 form, whose mark
    // tells DecodeListText() which encoding to use.
    if (!encoder.hasError() && QString(decoder.decode(bytes)) == text)
        return bytes;
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::WriteBom);
    return utf8.encode(text);
}

bool ReadFilterListFile(const QString &path, FilterList &rows, QString *error)
{
    QByteArray bytes;
    if (!readBytes(path, bytes, error))
        return false;
    const QString text = DecodeListText(bytes);
    // Rounds up because a last line without a partner still makes a row: 5 lines give 3 rows, and
    // 200001 lines give 100001, one too many. Counting comes before SplitLines() so that an
    // oversized file is refused without building a string for every line.
    if ((lineCount(text) + 1) / 2 > kMaxFilterListRows)
        return fail(error, fileError(kCannotOpen, path,
                                     QStringLiteral("The file holds more than %1 filter rows.")
                                         .arg(kMaxFilterListRows)));
    const QStringList lines = SplitLines(text);
    if (const qsizetype line = firstLongLine(lines); line >= 0)
        return fail(error, fileError(kCannotOpen, path,
                                     QStringLiteral("Line %1 holds more than %2 characters.")
                                         .arg(QString::number(line + 1),
                                              QString::number(kMaxFilterLineLength))));
    // Nothing can fail from here on, which keeps the rows untouched on every error path. Lines a,
    // b, c append {a, b} and {c, empty}.
    for (qsizetype i = 0; i < lines.size(); i += 2)
        rows.append({lines[i], i + 1 < lines.size() ? lines[i + 1] : QString()});
    return true;
}

bool WriteFilterListFile(const QString &path, const FilterList &rows, QString *error)
{
    QString reason;
    if (!WriteFileAtomically(path, FilterListFileBytes(rows), &reason))
        return fail(error,
                    fileError(QStringLiteral("Cannot create file \"%1\". %2"), path, reason));
    return true;
}

} // namespace quarrow
