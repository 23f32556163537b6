/*
 * Line-break markers, trimming and case folding for language file texts, written as functions that
 * share no state and work on copies.
 */
#include "lngtext.h"

namespace quarrow {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isTrimmable(QChar c)
{
    return c.unicode() <= 0x20;
}

} // namespace

QString RemoveEnter(const QString &text)
{
    QString result = text;
    return result.replace(kCrLf, QString::fromUtf16(kLngLineBreak));
}

QString RestoreEnter(const QString &text)
{
    QString result = text;
    return result.replace(QString::fromUtf16(kLngLineBreak), kCrLf);
}

QString TrimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmable(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

TextAround SplitAroundCore(const QString &text)
{
    const QString core = TrimText(text);
    if (core.isEmpty())
        return {text, QString(), QString()};
    // The core starts with a character that is not trimmable, so its first match cannot lie within
    // the leading blanks. For "  ab ab " the core is "ab ab", at is 2 and the tail is one space.
    const qsizetype at = text.indexOf(core);
    return {text.left(at), core, text.mid(at + core.size())};
}

QString FoldKey(const QString &text)
{
    return text.toCaseFolded();
}

} // namespace quarrow
