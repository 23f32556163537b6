#pragma once

#include "folderwalk.h"

#include <atomic>
#include <functional>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

class QThreadPool;

namespace quarrow {

/**
 * One folder walk run on a thread pool. The walk collects into a list of its own, which
 * finished() hands over on the GUI thread; progress() follows the walk, throttled.
 */
class ScanJob : public QObject
{
    Q_OBJECT

public:
    /** The walk: appends to its list, watched and stopped through the control. */
    using Walk = std::function<bool(QStringList &, const WalkControl &)>;

    explicit ScanJob(Walk walk, QObject *parent = nullptr);
    ~ScanJob() override;

    /** Starts the walk on @p pool. */
    void start(QThreadPool *pool);
    /** Asks the walk to stop; finished() still follows, with the files found so far. */
    void cancel();
    /** Blocks until the walk has ended. */
    void wait();
    /** Whether cancel() has been called. */
    bool isCancelled() const { return m_cancel; }

    /** Called on the walking thread with each progress report of any job, before it is sent. */
    using ProgressHook = std::function<void(const ScanJob &job, const WalkProgress &progress)>;
    /** Tests only, while no job runs: holds walks at a known point. */
    static void setProgressHookForTests(ProgressHook hook);

Q_SIGNALS:
    /** The walk reads @p folder; @p position is the activity bar position (0 to 100). */
    void progress(const QString &folder, int position);
    /**
     * The walk ended; @p completed is false when it was cancelled. @p foldersTooLong counts
     * the folders not entered because their paths are too long.
     */
    void finished(const QStringList &files, bool completed, qint64 foldersTooLong);

private:
    struct Result
    {
        QStringList files;
        bool completed = false;
        qint64 foldersTooLong = 0;
    };

    Walk m_walk;
    std::atomic<bool> m_cancel = false;
    QFutureWatcher<Result> m_watcher;
};

} // namespace quarrow
