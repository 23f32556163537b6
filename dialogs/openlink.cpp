/*
 * Passes the text as a URL to QDesktopServices and ignores the result.
 */
#include "openlink.h"

#include <QDesktopServices>
#include <QUrl>

namespace quarrow {

void OpenLink(const QString &linkText)
{
    QDesktopServices::openUrl(QUrl(linkText));
}

} // namespace quarrow
