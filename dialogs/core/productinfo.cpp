/*
 * Builds the mail link, the web link and the dated notice by joining constants with the caller's
 * version or date.
 */
#include "productinfo.h"

namespace quarrow {

QString SupportMailLink(const QString &versionText)
{
    return QStringLiteral("mailto:") + QLatin1String(kSupportAddress) +
           QStringLiteral("?subject=Feedback (Quarrow ") + versionText + u')';
}

QString WebPageLink(const QString &versionText)
{
    return QLatin1String(kProductWebPage) + QStringLiteral("?clickfrom=quarrow_") + versionText;
}

QString MakerNoticeFor(const QDate &today)
{
    // The notice holds a non-ASCII sign, so it is decoded as UTF-8, unlike the addresses.
    return QString::fromUtf8(kMakerNotice) + today.toString(QStringLiteral("yyyy"));
}

} // namespace quarrow
