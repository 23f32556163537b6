#pragma once

#include "sharedthumbnailcache.h"
#include "thumbnailmaker.h"

#include <atomic>
#include <functional>
#include <memory>
#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

class QRunnable;

namespace quarrow {

/**
 * Makes thumbnails on a thread pool and keeps the finished ones in an LRU cache with a byte
 * budget. A file and size that gave no thumbnail, or one the budget cannot hold, is remembered
 * until clear() and never queued again. Asking for a thumbnail never waits or touches the file:
 * a missing one is queued (once) and thumbnailReady() follows when it is made. Queued work that is
 * no longer wanted (the view scrolled on) is dropped with cancelQueued(). Progress of the queued
 * work is reported so the window's progress bar can follow it. Destroying the loader waits a moment
 * for the workers at most: one still busy then is left to finish on its own and never reaches the
 * loader again.
 */
class ThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    /** Default budget of the cache of finished thumbnails. */
    static constexpr qint64 DefaultBudgetBytes = 64ll << 20;

    /** What makes one thumbnail (MakeThumbnail; another one in tests). */
    using Maker =
        std::function<Thumbnail(const QString &path, int side, const ThumbnailOptions &options)>;

    explicit ThumbnailLoader(QObject *parent = nullptr, Maker make = MakeThumbnail);
    ~ThumbnailLoader() override;

    /** What an answer of thumbnail() means. */
    enum class State
    {
        Ready,   ///< the pixmap is there
        Pending, ///< queued or being made
        Failed,  ///< the file cannot be shown
    };

    /**
     * The thumbnail of @p path for a square of @p side pixels, or a request for it: with
     * @p ahead, it is queued behind every thumbnail asked for without it. While it is Pending,
     * @p out holds a thumbnail of another size when one is kept (or a null pixmap).
     */
    State thumbnail(const QString &path, int side, QPixmap *out, bool ahead = false);

    /** Drops every queued request that has not started. */
    void cancelQueued();
    /**
     * Drops every queued request, every kept thumbnail and every failure (a new result list):
     * a file changed on disk since is made again.
     */
    void clear();

    void setBudgetBytes(qint64 bytes);
    void setOptions(const ThumbnailOptions &options);
    /** The side thumbnails are made at for cells whose picture is @p side pixels. */
    static int madeSide(int side);

Q_SIGNALS:
    /** The thumbnail of @p path is ready (or failed) and its cells can be painted again. */
    void thumbnailReady(const QString &path);
    /** Done share of the work queued since the loader was last idle, 0 to 100. */
    void progress(int percent);
    /** Every queued thumbnail has been made or dropped. */
    void finishedWork();

private:
    struct Link;
    QPixmap anyKeptSize(const QString &path);
    void deliver(const QString &key, const QString &path, const Thumbnail &result);
    void countDone();

    QThreadPool *m_pool;          ///< owned; left behind when a worker is stuck at the end
    std::shared_ptr<Link> m_link; ///< how workers reach the loader while it lives
    Maker m_make;
    QCache<QString, QPixmap> m_cache;
    QSet<QString> m_failed; ///< keys delivered without a thumbnail the cache could keep
    struct Queued
    {
        QRunnable *task; ///< owned by the pool; valid while `started` is false
        std::shared_ptr<std::atomic<bool>> started;
    };
    QHash<QString, Queued> m_queued; ///< recorded when queued, removed when delivered
    std::shared_ptr<ThumbnailOptions> m_options;
    std::shared_ptr<SharedThumbnailCache> m_sharedCache; ///< kept alive by workers left behind
    int m_batchTotal = 0;
    int m_batchDone = 0;
};

} // namespace quarrow
