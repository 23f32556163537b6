#pragma once

#include "filterentry.h"
#include "searchrun.h"
#include "searchrunner.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>

namespace quarrow {

/** A file a search dropped, with the row that dropped it. */
struct DroppedFile
{
    QString path;
    int row = -1;    ///< the row (0-based, list order) whose pass dropped the file
    FileFacts facts; ///< what the run knew of the file; properties only if a row read them
};

/** How a search session ended and what it found. */
struct SessionOutcome
{
    enum class Status
    {
        Finished,
        Stopped,
        Failed,
    };

    Status status = Status::Finished;
    QString message;    ///< Failed: the conversion error's own text
    int failedRow = -1; ///< Failed: the row whose parameters could not be converted
    FilterEntry failedEntry;
    QString failedPath;         ///< Failed: the file being tested when the error arose
    QStringList survivors;      ///< the paths that passed every row, in list order (Finished only)
    QList<FileFacts> facts;     ///< the facts of each survivor, in the same order
    QList<FunnelStep> funnel;   ///< one step per row, in list order (Finished only)
    QList<DroppedFile> dropped; ///< the files the rows dropped, in list order (Finished only)
    qsizetype stoppedAfter = 0; ///< Stopped: the files the pass had judged at STOP
    qsizetype stoppedOf = 0;    ///< Stopped: the files that pass began with
};

/**
 * One search from START to its end, as a page shows it: runs the passes over a list of paths
 * (SearchRunner), then reads the survivors' facts off the calling thread, and hands over the
 * paths and facts that passed, the funnel and the dropped files in one ended() signal.
 * Destroying a running session stops it and waits for its workers, without emitting anything.
 */
class SearchSession : public QObject
{
    Q_OBJECT

public:
    /** The filter row of each pass, asked for on the calling thread as the pass begins. */
    using RowSource = SearchRunner::RowSource;

    explicit SearchSession(QObject *parent = nullptr);
    ~SearchSession() override;

    /**
     * Searches @p paths with the rows of @p rows, on @p threads workers (0: the default
     * count). Ignored while a session runs. ended() follows, never from inside start().
     */
    void start(const QStringList &paths, RowSource rows, int threads = 0);

    /**
     * Stops the running session: no further file is judged or read, and ended() reports
     * Stopped once the workers are done, never from inside stop(). Does nothing when idle.
     */
    void stop();

    /** Whether a session has started and not yet emitted ended(). */
    bool isRunning() const { return running_; }

    /** Reads properties with @p reader in the sessions started afterwards (tests hold it). */
    void setPropertyReader(PropertyReader reader) { runner_.setPropertyReader(std::move(reader)); }

    /** Which size the size rows judge in the sessions started afterwards (shown by default). */
    void setSizeBasis(SizeBasis basis) { runner_.setSizeBasis(basis); }

Q_SIGNALS:
    /** Pass @p row begins over @p files files. */
    void passStarted(int row, qsizetype files);
    /** Progress of the current pass, 0 to 99. */
    void progressChanged(int percent);
    /** The session has ended: once for every start() that was not ignored. */
    void ended(const quarrow::SessionOutcome &outcome);

private:
    void onRunnerFinished(const SearchOutcome &outcome);
    void onFactsRead();
    void onGathered();
    void end(SessionOutcome outcome);
    void recordStopPoint();
    SessionOutcome stoppedOutcome() const;

    SearchRunner runner_;
    QFutureWatcher<FileFacts> facts_;
    QFutureWatcher<SessionOutcome> gathered_; ///< the outcome of a finished run, put together
    QStringList paths_;
    QStringList survivors_;
    qsizetype stoppedAfter_ = 0;
    qsizetype stoppedOf_ = 0;
    bool running_ = false;
    bool stopped_ = false;
};

} // namespace quarrow

Q_DECLARE_METATYPE(quarrow::SessionOutcome)
