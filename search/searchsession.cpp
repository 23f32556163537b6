#include "searchsession.h"

#include "indexedreader.h"
#include "propertyindex.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QThreadPool>

namespace quarrow {

namespace {

SessionOutcome outcomeOf(SessionOutcome::Status status)
{
    SessionOutcome outcome;
    outcome.status = status;
    return outcome;
}

} // namespace

SessionOutcome SearchSession::stoppedOutcome() const
{
    SessionOutcome outcome = outcomeOf(SessionOutcome::Status::Stopped);
    outcome.stoppedAfter = stoppedAfter_;
    outcome.stoppedOf = stoppedOf_;
    return outcome;
}

SearchSession::SearchSession(QObject *parent) : QObject(parent)
{
    connect(&runner_, &SearchRunner::passStarted, this, &SearchSession::passStarted);
    connect(&runner_, &SearchRunner::progressChanged, this, &SearchSession::progressChanged);
    connect(&runner_, &SearchRunner::finished, this, &SearchSession::onRunnerFinished);
    connect(&facts_, &QFutureWatcher<FileFacts>::finished, this, &SearchSession::onFactsRead);
    connect(&gathered_, &QFutureWatcher<SessionOutcome>::finished, this,
            &SearchSession::onGathered);
}

SearchSession::~SearchSession()
{
    runner_.disconnect(this);
    facts_.disconnect(this);
    gathered_.disconnect(this);
    stop();
    // The facts are read on the run's pool, and the outcome put together from the run, which
    // the runner owns: wait for them first.
    facts_.waitForFinished();
    gathered_.waitForFinished();
}

void SearchSession::start(const QStringList &paths, RowSource rows, int threads)
{
    if (running_)
        return;
    running_ = true;
    stopped_ = false;
    paths_ = paths;
    // A new index for each session: a fault one session met does not outlast it.
    index_ = indexFile_ ? std::make_shared<index::PropertyIndex>(*indexFile_) : nullptr;
    runner_.setPropertyReader(index_ ? IndexedReader(index_) : reader_);
    runner_.start(paths_, std::move(rows), threads);
}

void SearchSession::stop()
{
    if (!running_)
        return;
    stopped_ = true;
    recordStopPoint();
    runner_.cancel();
    // After the passes the run is no longer the runner's to cancel: it is reading the facts.
    if (SearchRun *run = runner_.run())
        run->cancel();
    facts_.cancel();
}

// What the user stopped: the pass that ran, or every file when the passes were over (the
// survivors' facts were being read) or not yet begun (the run was being set up).
void SearchSession::recordStopPoint()
{
    stoppedOf_ = runner_.isRunning() ? runner_.passFiles() : 0;
    stoppedAfter_ = runner_.isRunning() ? runner_.passFilesDone() : paths_.size();
    if (stoppedOf_ == 0)
        stoppedOf_ = paths_.size();
    stoppedAfter_ = std::min(stoppedAfter_, stoppedOf_);
}

void SearchSession::onRunnerFinished(const SearchOutcome &outcome)
{
    if (outcome.status == SearchOutcome::Status::Cancelled) {
        end(stoppedOutcome());
        return;
    }
    if (outcome.status == SearchOutcome::Status::Failed) {
        SessionOutcome failed = outcomeOf(SessionOutcome::Status::Failed);
        failed.message = outcome.message;
        failed.failedRow = outcome.failedRow;
        failed.failedEntry = outcome.failedEntry;
        if (outcome.failedFile >= 0)
            failed.failedPath = paths_.at(outcome.failedFile);
        end(std::move(failed));
        return;
    }
    for (const qsizetype index : outcome.survivors)
        survivors_ << paths_.at(index);
    facts_.setFuture(runner_.run()->readFacts());
}

void SearchSession::onFactsRead()
{
    // A stop can come after the last file was read, while this call was on its way.
    if (stopped_ || facts_.isCanceled()) {
        end(stoppedOutcome());
        return;
    }
    // Putting together what became of 100,000 files takes longer than a window may wait: it
    // is done off this thread. The run is left alone until then: no pass starts meanwhile.
    const SearchRun *run = runner_.run();
    gathered_.setFuture(QtConcurrent::run([run, paths = paths_, survivors = std::move(survivors_),
                                           facts = facts_.future()]() mutable {
        SessionOutcome found = outcomeOf(SessionOutcome::Status::Finished);
        found.survivors = std::move(survivors);
        found.facts = facts.results();
        Q_ASSERT(found.facts.size() == found.survivors.size());
        found.funnel = QList<FunnelStep>(run->funnel().begin(), run->funnel().end());
        const std::vector<DroppedEntry> dropped = run->dropped();
        found.dropped.reserve(qsizetype(dropped.size()));
        for (const DroppedEntry &d : dropped)
            found.dropped.append({paths.at(d.index), d.pass, d.facts});
        return found;
    }));
}

void SearchSession::onGathered()
{
    if (stopped_) {
        end(stoppedOutcome());
        return;
    }
    end(gathered_.result());
}

void SearchSession::end(SessionOutcome outcome)
{
    running_ = false;
    paths_.clear();
    survivors_.clear();
    if (index_) {
        outcome.indexFault = index_->fault();
        outcome.indexFaultText = QString::fromStdString(index_->faultText());
        // Nothing reads or records any more. Closing waits for the records still queued and
        // folds the database's log into it: work for a worker, not for the window's thread.
        QThreadPool::globalInstance()->start([index = index_] { index->close(); });
    }
    Q_EMIT ended(outcome);
}

} // namespace quarrow
