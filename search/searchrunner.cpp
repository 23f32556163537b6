/*
 * Drives a search from start() to finished() while the work runs on pools; future watchers bring
 * the results back through the event loop of the runner's thread. Once the run is prepared,
 * startNextPass() asks the row source for the current row and runs it as a chain or a single pass.
 * The matching handler applies the verdicts, moves on a row and comes round again. The search ends
 * in finish() when no row is left, a row fails or it is cancelled.
 */
#include "searchrunner.h"

#include "filename.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quarrow {

namespace {

SearchOutcome outcomeOf(SearchOutcome::Status status, std::vector<qsizetype> survivors = {})
{
    SearchOutcome outcome;
    outcome.status = status;
    outcome.survivors = std::move(survivors);
    return outcome;
}

} // namespace

SearchRunner::SearchRunner(QObject *parent) : QObject(parent)
{
    // The watchers are connected before they get a future, so the signals of a quick job are not
    // lost.
    connect(&prepared_, &QFutureWatcher<std::shared_ptr<SearchRun>>::finished, this,
            &SearchRunner::onPrepared);
    connect(&watcher_, &QFutureWatcher<PassVerdict>::finished, this, &SearchRunner::onPassFinished);
    connect(&chained_, &QFutureWatcher<ChainedVerdicts>::finished, this,
            &SearchRunner::onChainFinished);
    connect(&watcher_, &QFutureWatcher<PassVerdict>::progressValueChanged, this,
            &SearchRunner::onProgress);
}

SearchRunner::~SearchRunner()
{
    // Disconnecting comes first so that no handler starts another pass; the cancel then shortens
    // the waits below to the files being read.
    watcher_.disconnect(this);
    chained_.disconnect(this);
    prepared_.disconnect(this);
    if (run_)
        run_->cancel();
    prepared_.waitForFinished();
    watcher_.waitForFinished();
    chained_.waitForFinished();
}

void SearchRunner::start(std::vector<NativePath> files, RowSource rows, int threads)
{
    // The callable moves its list out and so can give it only once; the job in prepare() calls it
    // a single time.
    prepare([files = std::move(files)]() mutable { return std::move(files); }, std::move(rows),
            threads);
}

void SearchRunner::start(const QStringList &paths, RowSource rows, int threads)
{
    prepare(
        [paths] {
            std::vector<NativePath> native;
            native.reserve(std::size_t(paths.size()));
            for (const QString &path : paths)
                native.push_back(NativeFileName(path));
            return native;
        },
        std::move(rows), threads);
}

// Setting up the entries of 100,000 files takes longer than a window may wait: it happens on
// a worker, and the first pass starts when it is done (so finished() never reaches the caller
// before start() returns). The last run stays until then.
void SearchRunner::prepare(std::function<std::vector<NativePath>()> files, RowSource rows,
                           int threads)
{
    Q_ASSERT(!running_);
    rows_ = std::move(rows);
    row_ = 0;
    passSize_ = 0;
    running_ = true;
    cancelled_ = false;
    // The job works on copies of the reader and the size basis and does not touch the runner.
    prepared_.setFuture(QtConcurrent::run(
        [files = std::move(files), threads, reader = reader_, basis = sizeBasis_]() mutable {
            auto run = std::make_shared<SearchRun>(files(), threads, std::move(reader));
            run->setSizeBasis(basis);
            return run;
        }));
}

void SearchRunner::onPrepared()
{
    run_ = prepared_.result();
    startNextPass();
}

qsizetype SearchRunner::passFilesDone() const
{
    return watcher_.isRunning() ? qsizetype(watcher_.progressValue()) : 0;
}

void SearchRunner::cancel()
{
    if (!running_)
        return;
    cancelled_ = true;
    // During preparation run_ is empty or still the last search's run; cancelled_ then stops the
    // search, as startNextPass() checks it before asking for a row.
    if (run_)
        run_->cancel();
}

void SearchRunner::startNextPass()
{
    if (cancelled_) {
        finish(outcomeOf(SearchOutcome::Status::Cancelled));
        return;
    }
    const std::optional<FilterEntry> row = rows_(row_);
    if (!row) {
        finish(outcomeOf(SearchOutcome::Status::Finished, run_->survivors()));
        return;
    }
    beginPass(*row);
    if (run_->chainable(rowEntry_)) {
        chainRows_ = nextRows();
        chained_.setFuture(run_->startChain(chainRows_));
        return;
    }
    watcher_.setFuture(run_->startPass(rowEntry_));
}

void SearchRunner::beginPass(const FilterEntry &row)
{
    rowEntry_ = row;
    passSize_ = run_->count();
    percent_ = 0;
    Q_EMIT passStarted(row_, passSize_);
    Q_EMIT progressChanged(0);
}

// A chain takes the rows there are now; each is taken again before its pass is applied.
FilterList SearchRunner::nextRows() const
{
    // About as many status calls as a few milliseconds allow, so STOP and the progress keep up.
    constexpr qsizetype kLooksPerChain = 16384;
    // With 100 files a chain takes up to 163 rows, with 256 files 64; an empty result counts as
    // one file.
    const qsizetype length =
        std::max<qsizetype>(1, kLooksPerChain / std::max<qsizetype>(1, passSize_));
    FilterList rows{rowEntry_};
    for (int r = row_ + 1; rows.size() < length; ++r) {
        const std::optional<FilterEntry> row = rows_(r);
        if (!row)
            break;
        rows.append(*row);
    }
    return rows;
}

void SearchRunner::onChainFinished()
{
    const ChainedVerdicts chain = chained_.future().result();
    if (chain.isEmpty() && !cancelled_) {
        watcher_.setFuture(run_->startPass(rowEntry_));
        return;
    }
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (i > 0) {
            // As between any two passes: the row is taken now, and a changed row is run anew.
            const std::optional<FilterEntry> row = rows_(row_);
            // The remaining verdicts belong to a row that is gone or changed, so they are
            // discarded and startNextPass() asks for the row again.
            if (!row || *row != chainRows_.at(i))
                break;
            beginPass(*row);
        }
        // A slot on the signals of beginPass() may have called cancel().
        if (cancelled_)
            break;
        // On a failure applied() has already finished the search, and a slot may have started
        // another, so nothing more is touched here.
        if (!applied(run_->applyPass(rowEntry_, chain.at(i))))
            return;
    }
    if (cancelled_) {
        run_->clear();
        finish(outcomeOf(SearchOutcome::Status::Cancelled));
        return;
    }
    startNextPass();
}

void SearchRunner::onProgress(int done)
{
    if (passSize_ == 0)
        return;
    // With 200 files, 101 done gives 50. One file fewer than done is counted, so the value stays
    // at 99 or below during a pass.
    const int percent = int(qint64(std::max(0, done - 1)) * 100 / passSize_);
    if (percent == percent_)
        return;
    percent_ = percent;
    Q_EMIT progressChanged(percent);
}

void SearchRunner::onPassFinished()
{
    const QFuture<PassVerdict> pass = watcher_.future();
    // Checked before finishPass(), which returns no failure for a cancelled pass either, so the
    // search would move on to the next row.
    if (cancelled_ || pass.isCanceled()) {
        run_->clear();
        finish(outcomeOf(SearchOutcome::Status::Cancelled));
        return;
    }
    if (applied(run_->finishPass(pass)))
        startNextPass();
}

bool SearchRunner::applied(const std::optional<SearchFailure> &failure)
{
    if (!failure) {
        ++row_;
        return true;
    }
    run_->clear();
    SearchOutcome failed = outcomeOf(SearchOutcome::Status::Failed);
    failed.failedRow = row_;
    failed.failedEntry = rowEntry_;
    failed.failedFile = failure->fileIndex;
    failed.message = failure->error.message();
    failed.failedPath = failure->path;
    finish(std::move(failed));
    return false;
}

void SearchRunner::finish(SearchOutcome outcome)
{
    // The state is reset before the signal, so a slot may call start() from within finished().
    running_ = false;
    rows_ = nullptr;
    Q_EMIT finished(outcome);
}

} // namespace quarrow
