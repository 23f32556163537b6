#include "thumbnailloader.h"

#include "magickdecode.h"

#include <atomic>
#include <QRunnable>

namespace quarrow {

namespace {

QString KeyOf(const QString &path, int side)
{
    return QString::number(side) + u'|' + path;
}

// A failure (a null pixmap) costs one KiB, about what its key and entry take.
int CostKiB(const QPixmap &pixmap)
{
    return std::max(1, int(qint64(pixmap.width()) * pixmap.height() * 4 / 1024));
}

} // namespace

ThumbnailLoader::ThumbnailLoader(QObject *parent)
    : QObject(parent), m_options(std::make_shared<ThumbnailOptions>())
{
    m_options->cache = &m_sharedCache;
    PrepareMagick();
    // Decoding is CPU work: one worker per core, and the GUI thread keeps a core's share.
    m_pool.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    setBudgetBytes(DefaultBudgetBytes);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancelQueued();
    m_pool.waitForDone();
}

int ThumbnailLoader::madeSide(int side)
{
    const int bucket = SharedThumbnailCache::bucketFor(side);
    return bucket > 0 ? bucket : side;
}

ThumbnailLoader::State ThumbnailLoader::thumbnail(const QString &path, int side, QPixmap *out,
                                                  bool ahead)
{
    const int made = madeSide(side);
    const QString key = KeyOf(path, made);
    if (const QPixmap *cached = m_cache.object(key)) {
        *out = *cached;
        return cached->isNull() ? State::Failed : State::Ready;
    }
    // While the right size is made, one kept at another size stands in (after a zoom).
    *out = anyKeptSize(path);
    if (m_queued.contains(key))
        return State::Pending;
    const std::shared_ptr<const ThumbnailOptions> options = m_options;
    auto started = std::make_shared<std::atomic<bool>>(false);
    QRunnable *task = QRunnable::create([this, key, path, made, options, started] {
        started->store(true);
        ThumbnailOptions showFirst = *options;
        showFirst.writeCache = false;
        const Thumbnail result = MakeThumbnail(path, made, showFirst);
        QMetaObject::invokeMethod(
            this, [this, key, path, result] { deliver(key, path, result); }, Qt::QueuedConnection);
        // Shown first, shared afterwards.
        StoreThumbnail(path, made, result, *options);
    });
    m_queued.insert(key, {task, started});
    ++m_batchTotal;
    m_pool.start(task, ahead ? 0 : 1);
    return State::Pending;
}

QPixmap ThumbnailLoader::anyKeptSize(const QString &path)
{
    for (int side : {128, 256, 512, 1024}) {
        const QPixmap *kept = m_cache.object(KeyOf(path, side));
        if (kept && !kept->isNull())
            return *kept;
    }
    return {};
}

void ThumbnailLoader::deliver(const QString &key, const QString &path, const Thumbnail &result)
{
    m_queued.remove(key);
    auto *pixmap = new QPixmap(QPixmap::fromImage(result.image));
    m_cache.insert(key, pixmap, CostKiB(*pixmap));
    Q_EMIT thumbnailReady(path);
    countDone();
}

void ThumbnailLoader::countDone()
{
    ++m_batchDone;
    if (m_queued.isEmpty()) {
        m_batchTotal = m_batchDone = 0;
        Q_EMIT finishedWork();
        return;
    }
    Q_EMIT progress(int(qint64(m_batchDone) * 100 / std::max(1, m_batchTotal)));
}

void ThumbnailLoader::cancelQueued()
{
    bool dropped = false;
    for (auto it = m_queued.begin(); it != m_queued.end();) {
        // A started task may already be gone; its pointer must not be looked for again.
        if (!it->started->load() && m_pool.tryTake(it->task)) {
            delete it->task;
            it = m_queued.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped && m_queued.isEmpty()) {
        m_batchTotal = m_batchDone = 0;
        Q_EMIT finishedWork();
    }
}

void ThumbnailLoader::clear()
{
    cancelQueued();
    m_cache.clear();
}

void ThumbnailLoader::setBudgetBytes(qint64 bytes)
{
    m_cache.setMaxCost(int(std::max<qint64>(1, bytes / 1024)));
}

void ThumbnailLoader::setOptions(const ThumbnailOptions &options)
{
    m_options = std::make_shared<ThumbnailOptions>(options);
}

} // namespace quarrow
