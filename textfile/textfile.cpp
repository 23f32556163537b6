#include "textfile.h"

#include <QSaveFile>

namespace quarrow {

namespace {

template <class Text> QList<Text> splitAtBreaks(const Text &text)
{
    QList<Text> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

bool failed(const QSaveFile &file, QString *reason)
{
    if (reason)
        *reason = file.errorString();
    return false;
}

} // namespace

QStringList SplitLines(const QString &text)
{
    return splitAtBreaks(text);
}

QList<QByteArray> SplitLines(const QByteArray &bytes)
{
    return splitAtBreaks(bytes);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *reason)
{
    // Unbuffered, so a short write (disk full, size limit) shows in write()'s result: with a
    // buffer, QSaveFile::commit() can report success for a file cut short.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file, reason);
    if (file.write(bytes) != bytes.size()) {
        failed(file, reason);
        file.cancelWriting();
        return false;
    }
    return file.commit() || failed(file, reason);
}

} // namespace quarrow
