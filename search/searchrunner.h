#pragma once

#include "filterentry.h"
#include "searchrun.h"

#include <functional>
#include <memory>
#include <optional>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>
#include <vector>

namespace quarrow {

/** How a search run ended. */
struct SearchOutcome
{
    enum class Status
    {
        Finished,
        Cancelled,
        Failed,
    };

    Status status = Status::Finished;
    std::vector<qsizetype> survivors; ///< indexes into the list given to start(), in order
    int failedRow = -1;               ///< the row whose parameters could not be converted
    FilterEntry failedEntry;
    qsizetype failedFile = -1; ///< the file being tested when the error arose
    QString message;           ///< the conversion error's own text
    NativePath failedPath;     ///< the path of that file
};

/**
 * Runs a search off the calling thread: one pass per filter row, each pass on a thread pool,
 * with the next row taken on the calling thread between passes, so rows added or removed
 * during a run count for the passes not yet begun. Passes over a few files whose properties
 * are read run in chains on one worker; each row of a chain is taken again before its pass
 * counts, and a row that changed meanwhile is run anew. Progress arrives as throttled signals.
 * Destroying the runner cancels a run and waits for it.
 */
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    /** Answers the filter row of pass @p row, or nothing when there is no such row. */
    using RowSource = std::function<std::optional<FilterEntry>(int row)>;

    explicit SearchRunner(QObject *parent = nullptr);
    ~SearchRunner() override;

    /**
     * Starts a run over @p files (not while one is running). finished() follows, also when
     * @p rows has no first row; it is never emitted from inside start().
     */
    void start(std::vector<NativePath> files, RowSource rows, int threads = 0);
    /** start() over @p paths, which are made native on a worker, not the calling thread. */
    void start(const QStringList &paths, RowSource rows, int threads = 0);

    /** Stops the run: no file is started after this call, and finished() reports a cancel. */
    void cancel();

    /** Reads properties with @p reader in the runs started afterwards (tests hold it). */
    void setPropertyReader(PropertyReader reader) { reader_ = std::move(reader); }

    /** Which size the size rows judge in the runs started afterwards (shown by default). */
    void setSizeBasis(SizeBasis basis) { sizeBasis_ = basis; }

    /** Whether a run has started and not yet reported finished(). */
    bool isRunning() const { return running_; }

    /** The files the running pass has judged so far (0 between passes). */
    qsizetype passFilesDone() const;
    /** The files the running pass began with (0 before the first pass). */
    qsizetype passFiles() const { return passSize_; }

    /** The last run set up, for the facts of its survivors; null until start() has set one up. */
    SearchRun *run() const { return run_.get(); }

Q_SIGNALS:
    /** Pass @p row begins over @p files files. */
    void passStarted(int row, qsizetype files);
    /** Progress of the current pass, 0 to 99: (files done - 1) x 100 / files. */
    void progressChanged(int percent);
    /** The run has ended. */
    void finished(const quarrow::SearchOutcome &outcome);

private:
    void prepare(std::function<std::vector<NativePath>()> files, RowSource rows, int threads);
    void onPrepared();
    void startNextPass();
    void onPassFinished();
    /** Takes @p row as the pass now starting and says so. */
    void beginPass(const FilterEntry &row);
    /** The rows a chain of passes starting at row_ takes: row_ and those after it. */
    FilterList nextRows() const;
    void onChainFinished();
    /** Counts a pass applied without @p failure; else ends the run as failed. */
    bool applied(const std::optional<SearchFailure> &failure);
    void onProgress(int done);
    void finish(SearchOutcome outcome);

    std::shared_ptr<SearchRun> run_;
    QFutureWatcher<std::shared_ptr<SearchRun>> prepared_; ///< the run being set up
    QFutureWatcher<PassVerdict> watcher_;
    QFutureWatcher<ChainedVerdicts> chained_; ///< passes run one after another on one worker
    FilterList chainRows_;                    ///< the rows chained_ runs
    RowSource rows_;
    PropertyReader reader_;
    SizeBasis sizeBasis_ = SizeBasis::Shown;
    FilterEntry rowEntry_;
    int row_ = 0;
    qsizetype passSize_ = 0;
    int percent_ = 0;
    bool running_ = false;
    bool cancelled_ = false;
};

} // namespace quarrow

Q_DECLARE_METATYPE(quarrow::SearchOutcome)
