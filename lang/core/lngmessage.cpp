/*
 * Translates single messages and whole line lists from a language file held in a one-entry cache
 * shared by both functions. A message is split into lead, core and tail; only the core is looked
 * up, and line breaks are restored last.
 */
#include "lngmessage.h"

#include "lngdocument.h"
#include "lngtext.h"

#include <memory>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

namespace quarrow {

namespace {

// Messages are translated far more often than language files change: keep the last file read,
// and read it again only when its path, size or modification time differ.
struct CachedDocument
{
    QString path;
    qint64 size = -1;
    QDateTime modified;
    std::shared_ptr<const LngDocument> document;
};

// The mutex stays locked while loading, so concurrent callers do not parse the same change twice.
// The shared pointer keeps a caller's document alive after another path replaces it in the cache.
std::shared_ptr<const LngDocument> LoadCached(const QString &path)
{
    static QMutex mutex;
    static CachedDocument cache;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return nullptr;
    const QMutexLocker lock(&mutex);
    const QDateTime modified = info.lastModified();
    if (!cache.document || cache.path != path || cache.size != info.size() ||
        cache.modified != modified) {
        cache = {path, info.size(), modified,
                 std::make_shared<const LngDocument>(LngDocument::Load(path))};
    }
    return cache.document;
}

} // namespace

QString LngTranslateMessage(const QString &fileName, const QString &message)
{
    const TextAround parts = SplitAroundCore(message);
    QString result = message;
    const QString key = RemoveEnter(parts.core);
    if (key.isEmpty())
        return RestoreEnter(result);
    if (const std::shared_ptr<const LngDocument> doc = LoadCached(fileName)) {
        std::optional<QString> found = doc->Find(QStringLiteral("Messages"), key);
        // Keys starting with "#" are looked up in "Messages" alone.
        if (!found && !key.startsWith(u'#'))
            found = doc->Find(QStringLiteral("LngCaptions"), key);
        result = parts.lead + found.value_or(key) + parts.tail;
    }
    return RestoreEnter(result);
}

void LngTranslateStrings(const QString &fileName, QStringList &lines, const QString &section)
{
    const std::shared_ptr<const LngDocument> doc = LoadCached(fileName);
    if (!doc)
        return;
    // The lines are the keys, not the values. A missing section therefore empties the list, and an
    // entry without a key gives an empty line.
    lines = doc->Keys(section);
    for (QString &line : lines) {
        if (line.toUpper() == QLatin1String("{ENTER}"))
            line.clear();
        else
            line = RestoreEnter(line);
    }
}

} // namespace quarrow
