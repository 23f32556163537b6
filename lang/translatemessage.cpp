/*
 * Keeps one translator and one number locale for the whole process, each created on first use and
 * replaced through its setter.
 */
#include "translatemessage.h"

namespace quarrow {

namespace {

MessageTranslator &activeTranslator()
{
    static MessageTranslator translator;
    return translator;
}

QLocale &activeLocale()
{
    static QLocale locale(QLocale::English);
    return locale;
}

} // namespace

QString TranslateMessage(const QString &text)
{
    const MessageTranslator &translator = activeTranslator();
    // Calling an empty std::function would throw, hence the test.
    return translator ? translator(text) : text;
}

QString FileCountText(qsizetype count)
{
    // Only the label is translated; the number gets no digit groups, so 1234 gives "Files: 1234".
    return TranslateMessage(QStringLiteral("Files")) + QStringLiteral(": ") +
           QString::number(count);
}

QLocale MessageLocale()
{
    return activeLocale();
}

void SetMessageLocale(const QLocale &locale)
{
    activeLocale() = locale;
}

void SetMessageTranslator(MessageTranslator translator)
{
    activeTranslator() = std::move(translator);
}

} // namespace quarrow
