#pragma once

#include <QString>

namespace quarrow {

/**
 * Translates a message text written in English into the current interface language.
 * Returns the text unchanged when no language file is active or it has no translation.
 */
QString TranslateMessage(const QString &text);

} // namespace quarrow
