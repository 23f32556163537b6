/*
 * Runs a walk function through QtConcurrent and reports by signals. The pool thread fills a local
 * Result, the watcher learns of the end through the event loop, and its handler emits finished().
 * The destructor cancels and waits because the running lambda uses the job's members through this.
 */
#include "scanjob.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QThreadPool>

namespace quarrow {

namespace {

ScanJob::ProgressHook &progressHook()
{
    // One hook serves all jobs and is created on first use.
    static ScanJob::ProgressHook hook;
    return hook;
}

} // namespace

ScanJob::ScanJob(Walk walk, QObject *parent) : QObject(parent), m_walk(std::move(walk))
{
    connect(&m_watcher, &QFutureWatcher<Result>::finished, this, [this] {
        const Result result = m_watcher.result();
        Q_EMIT finished(result.files, result.completed, result.foldersTooLong);
    });
}

ScanJob::~ScanJob()
{
    cancel();
    wait();
}

void ScanJob::start(QThreadPool *pool)
{
    m_watcher.setFuture(QtConcurrent::run(pool, [this] {
        WalkControl control;
        control.cancel = &m_cancel;
        // Emitted from the pool thread; receivers on the GUI thread get it queued.
        control.progress = [this](const WalkProgress &p) {
            if (progressHook())
                progressHook()(*this, p);
            Q_EMIT progress(p.folder, ActivityBarPosition(p.folderEntries));
        };
        Result result;
        control.pathTooLong = [&result](const QString &) { ++result.foldersTooLong; };
        result.completed = m_walk(result.files, control);
        return result;
    }));
}

void ScanJob::cancel()
{
    // Only sets the flag; the walk stops when it next looks at it.
    m_cancel = true;
}

void ScanJob::setProgressHookForTests(ProgressHook hook)
{
    progressHook() = std::move(hook);
}

void ScanJob::wait()
{
    // Does not itself deliver finished(), which still needs the event loop.
    m_watcher.waitForFinished();
}

} // namespace quarrow
