#include "droppedurls.h"

#include "filename.h"

#include <QMimeData>
#include <QUrl>

namespace quarrow {

QStringList DroppedPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (!url.isLocalFile())
            continue;
        // QUrl::toLocalFile() would turn the bytes of a non-UTF-8 name into U+FFFD.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        paths << DecodeFileName(bytes);
    }
    return paths;
}

} // namespace quarrow
