#pragma once

#include <QString>

namespace quarrow {

/**
 * Hands a link text (a web address or a "mailto:" link) to the desktop's handler without
 * waiting; a desktop with no handler is not reported.
 */
void OpenLink(const QString &linkText);

} // namespace quarrow
