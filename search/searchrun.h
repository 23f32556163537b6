#pragma once

#include "fileinfo.h"
#include "filterentry.h"
#include "filterrejects.h"
#include "imageproperties.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <QFuture>
#include <QThreadPool>
#include <vector>

namespace quarrow {

/** Reads the status and properties of one file; ReadImageFile unless a test holds it. */
using PropertyReader = std::function<std::optional<ImageFile>(const std::filesystem::path &)>;

/** What one pass decided for one file. */
enum class PassVerdict : quint8
{
    Keep,
    Reject,
    Missing,  ///< no longer a regular file on disk
    RowError, ///< the file exists but the row's parameters cannot be converted
};

/** What a file looks like now: whether it exists, its size and its properties. */
struct FileFacts
{
    bool exists = false;
    qint64 size = 0;
    FileTime modified;           ///< last modification
    ImageProperties properties;  ///< not valid when the file is missing or unreadable
    bool propertiesRead = false; ///< whether the properties were read at this size and time
};

/**
 * Why the properties in @p facts could not be read, as UnreadableKey() names it: "gone" for a
 * file no longer on disk, else the reader's reason, or (when the reader gives none) "damaged"
 * for a file of a known format and "unknown_format" for the rest. Nothing when they were read
 * or never asked for.
 */
std::optional<const char *> UnreadableReason(const FileFacts &facts);

/** A file a pass dropped, and what the run knew of it then. */
struct DroppedEntry
{
    qsizetype index = -1; ///< index in the list the run was created with
    int pass = -1;        ///< the pass (0-based, in the order the passes ran) that dropped it
    NativePath path;
    FileFacts facts; ///< not existing when the pass found the file gone
};

/** One filter row's share of a search: the files that met its pass and those it kept. */
struct FunnelStep
{
    FilterEntry row;
    qsizetype met = 0;
    qsizetype kept = 0;
};

/** The verdicts of the passes SearchRun::startChain() ran, in the order of their rows. */
using ChainedVerdicts = QList<QList<PassVerdict>>;

/** Where a run had to stop: the file whose test raised the error, and the error. */
struct SearchFailure
{
    qsizetype fileIndex = -1; ///< index in the list the run was created with
    ParamConversionError error;
    NativePath path; ///< that file's path
};

/**
 * The state of one search over a list of files: the files still in the result, passes of one
 * filter row each, and the properties read so far. A pass visits the files from the last to
 * the first, drops every file that no longer exists or that the row rejects, and keeps the
 * others in list order. The per-file work runs on the run's own thread pool; a pass is a
 * QFuture with progress (files done) that can be cancelled between files.
 *
 * The properties of a file are read at most once per run and reused by later passes as long
 * as the file's size and modification time are unchanged; whether a file still exists is
 * checked in every pass. A file whose properties are read for the first time is opened once
 * and its status taken from the open file, without a status call of its own.
 *
 * Each pass that ends is recorded as a step of the funnel, and each file it drops is kept with
 * what the pass knew of it, without any further read.
 *
 * cancel() stops the run within the file each worker is reading: no file is judged after it.
 */
class SearchRun
{
public:
    /**
     * Starts a run over @p files, with @p threads workers (0: the default count), reading
     * properties with @p reader (empty: ReadImageFile).
     */
    explicit SearchRun(std::vector<NativePath> files, int threads = 0, PropertyReader reader = {});
    ~SearchRun();
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    /** Workers used when none are asked for: the core count, at least 4. */
    static int defaultThreadCount();

    /** Which size the size rows of the passes started afterwards judge (shown by default). */
    void setSizeBasis(SizeBasis basis) { sizeBasis_ = basis; }

    /** Number of files still in the result. */
    qsizetype count() const { return qsizetype(result_.size()); }

    /** The path of the file at @p position among those still in the result. */
    const NativePath &pathAt(qsizetype position) const
    {
        return entries_[std::size_t(result_[std::size_t(position)])].path;
    }

    /** The files still in the result, as indexes into the list given to the constructor. */
    std::vector<qsizetype> survivors() const;

    /** One step per pass applied so far, in the order the passes ran. */
    const std::vector<FunnelStep> &funnel() const { return funnel_; }

    /**
     * The files the passes dropped, in list order, each with the status its pass saw and its
     * properties when a pass (or readDroppedProperties()) read them at that status.
     */
    std::vector<DroppedEntry> dropped() const;

    /**
     * Starts the pass of @p row. The future yields one verdict per file, the last file first;
     * its progress value counts the files done. Nothing else may be called on the run until
     * the future has finished and been handed to finishPass().
     */
    QFuture<PassVerdict> startPass(const FilterEntry &row);

    /**
     * Applies a finished pass: drops the files it rejected or found missing. A cancelled pass
     * empties the result. When the row could not be read and the pass met an existing file,
     * returns the failure (at the last such file, as a pass from the end meets it first) and
     * leaves the result as it was.
     */
    std::optional<SearchFailure> finishPass(const QFuture<PassVerdict> &pass);

    /**
     * Whether the pass of @p row is cheap enough to run in a chain: it reads no properties, and
     * the result holds few files.
     */
    bool chainable(const FilterEntry &row) const;

    /**
     * Starts the passes of @p rows one after another on one worker, without applying them: for
     * many rows over a few files, where handing each pass over to a worker would cost more than
     * the pass. Stops before a row whose pass would read properties, after a row that cannot be
     * read, and at a cancel. Each pass's verdicts are in the order startPass() yields them; the
     * caller hands them to applyPass() in order, each with its row. Nothing else may be called
     * on the run until the future has finished.
     */
    QFuture<ChainedVerdicts> startChain(FilterList rows);

    /** finishPass() for the verdicts a chain gave for @p row. */
    std::optional<SearchFailure> applyPass(const FilterEntry &row, QList<PassVerdict> verdicts);

    /** Runs one pass of @p row to its end on the calling thread's behalf. */
    std::optional<SearchFailure> runPass(const FilterEntry &row);

    /**
     * Cancels the pass that runs and every later one: workers judge no further file (the one
     * each is reading ends first), and finishPass() empties the result.
     */
    void cancel();
    bool isCancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    /** Empties the result (after a failure or a cancel). */
    void clear() { result_.clear(); }

    /**
     * Reads the facts of the files still in the result, in list order, on the pool. After
     * cancel() no further file is read: the future's remaining results are empty facts.
     */
    QFuture<FileFacts> readFacts();

    /**
     * Reads, on the pool, the properties of the dropped files that no pass read, so that each
     * has its properties or the reason they cannot be read. Only readFacts() may be called on
     * the run until the future has finished. After cancel() no further file is read.
     */
    QFuture<void> readDroppedProperties();

private:
    struct Entry
    {
        NativePath path;
        std::optional<FileStat> readStat; ///< status when `properties` were read
        ImageProperties properties;
        FileStat seen;      ///< status the latest look at the file found
        int droppedBy = -1; ///< the pass that dropped the file; -1 while it is in the result
        bool gone = false;  ///< the file was not on disk at the latest look
    };

    PassVerdict judge(Entry &entry, const FilterTest &test) const;
    std::optional<FileStat> refresh(Entry &entry, bool needProperties) const;
    bool read(Entry &entry) const;
    static FileFacts droppedFacts(const Entry &entry);
    /** How many of @p files the pass of @p test reads the properties of. */
    qsizetype toRead(const FilterTest &test, const std::vector<qsizetype> &files) const;
    /** How many workers the pass of @p test can keep busy. */
    qsizetype passWorkers(const FilterTest &test) const;
    /** Applies the verdicts of the pass of passRow_, as finishPass() says. */
    std::optional<SearchFailure> applyVerdicts(QList<PassVerdict> verdicts);
    /** The run's pool, with as many workers as @p items can use (at most threads_). */
    QThreadPool *pool(qsizetype items);

    std::vector<Entry> entries_;    ///< every file of the list, in list order, for the whole run
    std::vector<qsizetype> result_; ///< the files still in the result, as indexes of entries_
    QList<qsizetype> unread_;       ///< the dropped files readDroppedProperties() reads
    std::vector<FunnelStep> funnel_;
    FilterEntry passRow_;
    std::shared_ptr<const FilterTest> passTest_;
    PropertyReader reader_;
    SizeBasis sizeBasis_ = SizeBasis::Shown;
    QFuture<PassVerdict> pass_;
    std::atomic<bool> cancelled_ = false;
    int threads_;
    std::unique_ptr<QThreadPool> pool_; ///< made by pool()
};

} // namespace quarrow
