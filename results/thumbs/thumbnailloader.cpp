#include "thumbnailloader.h"

#include "magickdecode.h"

#include <atomic>
#include <mutex>
#include <QRunnable>
#include <vector>

namespace quarrow {

namespace {

// How long closing waits for the workers before it leaves the busy ones behind.
constexpr int WorkerWaitMs = 500;

/** Keeps a pool whose worker is stuck (in a decoder) from being destroyed, which would wait. */
void LeaveBehind(QThreadPool *pool)
{
    // Never freed: the stuck worker may still run in it when the program ends.
    static auto *const left = new std::vector<QThreadPool *>;
    left->push_back(pool);
}

QString KeyOf(const QString &path, int side)
{
    return QString::number(side) + u'|' + path;
}

int CostKiB(const QImage &image)
{
    return std::max(1, int(qint64(image.width()) * image.height() * 4 / 1024));
}

} // namespace

/** The way from a worker to the loader; cut when the loader goes. */
struct ThumbnailLoader::Link
{
    std::mutex mutex;
    ThumbnailLoader *loader;

    /** Hands @p result to the loader's thread; false when the loader is gone. */
    bool deliver(const QString &key, const QString &path, const Thumbnail &result)
    {
        const std::lock_guard lock(mutex);
        if (!loader)
            return false;
        // Posted events of a destroyed loader are dropped with it.
        QMetaObject::invokeMethod(
            loader, [to = loader, key, path, result] { to->deliver(key, path, result); },
            Qt::QueuedConnection);
        return true;
    }
};

ThumbnailLoader::ThumbnailLoader(QObject *parent, Maker make)
    : QObject(parent), m_pool(new QThreadPool), m_link(std::make_shared<Link>()),
      m_make(std::move(make)), m_options(std::make_shared<ThumbnailOptions>()),
      m_sharedCache(std::make_shared<SharedThumbnailCache>())
{
    m_link->loader = this;
    m_options->cache = m_sharedCache.get();
    // Decoding is CPU work: one worker per core, and the GUI thread keeps a core's share.
    m_pool->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
    // The general decoder takes a while to load and set up: a worker does it at once, off the
    // GUI thread, and every task waits for it before it decodes anything.
    m_pool->start(PrepareMagick);
    setBudgetBytes(DefaultBudgetBytes);
}

ThumbnailLoader::~ThumbnailLoader()
{
    cancelQueued();
    {
        const std::lock_guard lock(m_link->mutex);
        m_link->loader = nullptr;
    }
    if (m_pool->waitForDone(WorkerWaitMs))
        delete m_pool;
    else
        LeaveBehind(m_pool);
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
        return State::Ready;
    }
    // Asked for again, it would fail again: each paint of its cell would start a new decode.
    if (m_failed.contains(key)) {
        *out = QPixmap();
        return State::Failed;
    }
    // While the right size is made, one kept at another size stands in (after a zoom).
    *out = anyKeptSize(path);
    if (m_queued.contains(key))
        return State::Pending;
    const std::shared_ptr<const ThumbnailOptions> options = m_options;
    auto started = std::make_shared<std::atomic<bool>>(false);
    // The task holds everything it uses but the loader, which it reaches through the link.
    QRunnable *task = QRunnable::create(
        [link = m_link, make = m_make, cache = m_sharedCache, key, path, made, options, started] {
            started->store(true);
            PrepareMagick();
            ThumbnailOptions showFirst = *options;
            showFirst.writeCache = false;
            const Thumbnail result = make(path, made, showFirst);
            // Shown first, shared afterwards.
            if (link->deliver(key, path, result))
                StoreThumbnail(path, made, result, *options);
        });
    m_queued.insert(key, {task, started});
    ++m_batchTotal;
    m_pool->start(task, ahead ? 0 : 1);
    return State::Pending;
}

QPixmap ThumbnailLoader::anyKeptSize(const QString &path)
{
    for (int side : {128, 256, 512, 1024}) {
        if (const QPixmap *kept = m_cache.object(KeyOf(path, side)))
            return *kept;
    }
    return {};
}

void ThumbnailLoader::deliver(const QString &key, const QString &path, const Thumbnail &result)
{
    m_queued.remove(key);
    // The cache deletes a pixmap it refuses.
    if (result.image.isNull() ||
        !m_cache.insert(key, new QPixmap(QPixmap::fromImage(result.image)), CostKiB(result.image)))
        m_failed.insert(key);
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
        if (!it->started->load() && m_pool->tryTake(it->task)) {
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
    m_failed.clear();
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
