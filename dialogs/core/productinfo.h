#pragma once

#include <QDate>
#include <QString>

namespace quarrow {

/** The product web page, the one place that names it. */
inline constexpr char kProductWebPage[] = "https://www.example.org/quarrow/";

/** The support mailbox, the one place that names it (mail links, "More ..." of the filter menu). */
inline constexpr char kSupportAddress[] = "support@example.org";

/** The maker's notice of the About box; the current year is appended to it. */
inline constexpr char kMakerNotice[] = "Copyright \u00a9 Velmora 2009-";

/** The mail link: "mailto:" + support address + "?subject=Feedback (Quarrow <version>)". */
QString SupportMailLink(const QString &versionText);

/** The web link: product web page + "?clickfrom=quarrow_<version>". */
QString WebPageLink(const QString &versionText);

/** The maker's notice with the year of @p today appended, e.g. "... 2009-2026". */
QString MakerNoticeFor(const QDate &today);

} // namespace quarrow
