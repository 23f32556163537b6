#pragma once

#include <QString>
#include <QStringList>

namespace quarrow {

/**
 * Translates one message text from the language file fileName: the text without its leading
 * and trailing blanks (line breaks written as "{\n}") is looked up in "Messages", then in
 * "LngCaptions"; the translation keeps the blanks around it. A text found nowhere, an empty
 * fileName or a missing file give the text back unchanged, line breaks restored.
 */
QString LngTranslateMessage(const QString &fileName, const QString &message);

/**
 * Replaces lines by the keys of a section of the language file fileName, in file order: a key
 * "{ENTER}" (any case) becomes an empty line, "{\n}" becomes a line break. A missing file leaves
 * lines unchanged.
 */
void LngTranslateStrings(const QString &fileName, QStringList &lines, const QString &section);

} // namespace quarrow
