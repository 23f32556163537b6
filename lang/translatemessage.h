#pragma once

#include <functional>
#include <QLocale>
#include <QString>

namespace quarrow {

/**
 * Translates a message text written in English into the current interface language.
 * Returns the text unchanged when no language file is active or it has no translation.
 */
QString TranslateMessage(const QString &text);

/** A file count as the pages show it ("Files: 12"), in the current interface language. */
QString FileCountText(qsizetype count);

/**
 * The locale numbers are shown in: that of the interface language (its decimal separator,
 * its digit groups), English until a language is chosen.
 */
QLocale MessageLocale();

/** Sets what MessageLocale() answers (the language selection does, with the language). */
void SetMessageLocale(const QLocale &locale);

/** A function that translates one message text. */
using MessageTranslator = std::function<QString(const QString &)>;

/**
 * Installs the function behind TranslateMessage (the main window's translator installs
 * itself); an empty function makes TranslateMessage return texts unchanged.
 */
void SetMessageTranslator(MessageTranslator translator);

} // namespace quarrow
