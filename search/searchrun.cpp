/*
 * Runs a search as passes over a list of files. Each pass judges the remaining files on a thread
 * pool, last file first, and its verdicts leave the result alone until they are applied. Entries
 * stay in place and are addressed by index, and the result holds an index at most once, so the
 * workers of a pass touch separate entries without a lock. The order of calls is startPass(),
 * wait, finishPass(), or startChain(), wait, then applyPass() for each row in turn.
 */
#include "searchrun.h"

#include "fileinfo.h"

#include <algorithm>
#include <numeric>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

namespace quarrow {

// The order of the tests matters: a missing file is gone whatever its properties say, and a file
// nobody read gives no reason at all.
std::optional<const char *> UnreadableReason(const FileFacts &facts)
{
    const ImageProperties &p = facts.properties;
    if (!facts.exists)
        return UnreadableKey(Unreadable::Gone);
    if (p.valid || !facts.propertiesRead)
        return std::nullopt;
    if (p.unreadable != Unreadable::None)
        return UnreadableKey(p.unreadable);
    return UnreadableKey(p.format ? Unreadable::Damaged : Unreadable::UnknownFormat);
}

SearchRun::SearchRun(std::vector<NativePath> files, int threads, PropertyReader reader)
    : reader_(reader ? std::move(reader) : PropertyReader(ReadImageFile)),
      threads_(threads > 0 ? threads : defaultThreadCount())
{
    entries_.reserve(files.size());
    for (NativePath &path : files)
        entries_.push_back({std::move(path), std::nullopt, {}, {}});
    result_.resize(entries_.size());
    std::iota(result_.begin(), result_.end(), qsizetype(0));
}

SearchRun::~SearchRun()
{
    // Jobs on the pool hold a bare pointer to this run, so they must end before its members go.
    // This waits without cancelling; call cancel() first for a quick end.
    if (pool_)
        pool_->waitForDone();
}

// Made on first use, by the thread that starts the work: the run itself may be set up on
// another thread, and a pool's workers belong to the thread that made it.
QThreadPool *SearchRun::pool(qsizetype items)
{
    if (!pool_)
        pool_ = std::make_unique<QThreadPool>();
    // An estimate of 0 still gets one worker. The constructor keeps threads_ above 0, so the clamp
    // has a valid range.
    pool_->setMaxThreadCount(int(std::clamp<qsizetype>(items, 1, threads_)));
    return pool_.get();
}

int SearchRun::defaultThreadCount()
{
    // Reading headers mostly waits for the disk, so more workers than cores pay off.
    return std::max(4, QThread::idealThreadCount());
}

std::vector<qsizetype> SearchRun::survivors() const
{
    return result_;
}

std::vector<DroppedEntry> SearchRun::dropped() const
{
    std::vector<DroppedEntry> dropped;
    dropped.reserve(entries_.size() - result_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry &entry = entries_[i];
        if (entry.droppedBy >= 0)
            dropped.push_back({qsizetype(i), entry.droppedBy, entry.path, droppedFacts(entry)});
    }
    return dropped;
}

FileFacts SearchRun::droppedFacts(const Entry &entry)
{
    if (entry.gone)
        return {false, 0, {}, {.unreadable = Unreadable::Gone}, false};
    // An empty readStat equals no status, and one from before a change of size or time differs
    // too; in both cases the properties are held back.
    const bool read = entry.readStat == entry.seen;
    return {true, entry.seen.size, entry.seen.modified, read ? entry.properties : ImageProperties{},
            read};
}

// Waking every worker for each of 100,000 passes over a few files costs seconds. Reading
// properties waits for the disk and is worth a worker per file; a file only looked at again
// costs one status call, so a worker takes many of those.
constexpr qsizetype kLooksPerWorker = 256;

qsizetype SearchRun::toRead(const FilterTest &test, const std::vector<qsizetype> &files) const
{
    // The same conditions as in judge(), where a row in error or one that passes everything reads
    // no properties. Keep the two in step, or chainable() misjudges the cost of a pass.
    if (!test.needsProperties() || test.error() || test.passesEverything())
        return 0;
    return std::ranges::count_if(
        files, [this](qsizetype i) { return !entries_[std::size_t(i)].readStat; });
}

qsizetype SearchRun::passWorkers(const FilterTest &test) const
{
    // With nothing to read, 100,000 files give 390, which pool() caps at threads_, and 200 files
    // give 0, which it raises to 1.
    return toRead(test, result_) + count() / kLooksPerWorker;
}

bool SearchRun::chainable(const FilterEntry &row) const
{
    return count() <= kLooksPerWorker && toRead(FilterTest(row, sizeBasis_), result_) == 0;
}

QFuture<ChainedVerdicts> SearchRun::startChain(FilterList rows)
{
    return QtConcurrent::run(pool(1), [this, rows = std::move(rows)] {
        ChainedVerdicts chain;
        std::vector<qsizetype> files = result_;
        for (const FilterEntry &row : rows) {
            const FilterTest test(row, sizeBasis_);
            // Checked before a list is added, so the chain holds only complete passes and its size
            // is the number of rows judged.
            if (isCancelled() || toRead(test, files) > 0)
                break;
            QList<PassVerdict> &verdicts = chain.emplace_back();
            verdicts.reserve(qsizetype(files.size()));
            for (auto file = files.crbegin(); file != files.crend(); ++file)
                verdicts.append(judge(entries_[std::size_t(*file)], test));
            if (verdicts.contains(PassVerdict::RowError))
                break;
            // Verdicts run from the last file to the first: with 3 files, files[0] has
            // verdicts[2]. The next row judges only the kept files, so a rejected file keeps the
            // status that the rejecting pass saw.
            std::vector<qsizetype> kept;
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (verdicts[qsizetype(files.size() - 1 - i)] == PassVerdict::Keep)
                    kept.push_back(files[i]);
            }
            files = std::move(kept);
        }
        return chain;
    });
}

std::optional<SearchFailure> SearchRun::applyPass(const FilterEntry &row,
                                                  QList<PassVerdict> verdicts)
{
    // applyVerdicts() takes the row and its conversion error from these two members, which
    // startChain() does not set.
    passRow_ = row;
    passTest_ = std::make_shared<const FilterTest>(row, sizeBasis_);
    return applyVerdicts(std::move(verdicts));
}

QFuture<PassVerdict> SearchRun::startPass(const FilterEntry &row)
{
    passRow_ = row;
    auto test = std::make_shared<const FilterTest>(row, sizeBasis_);
    passTest_ = test;
    QList<qsizetype> indexes(result_.crbegin(), result_.crend());
    // The pool hands out files in blocks that grow as the pass goes on, and a cancelled
    // future only stops between blocks; the flag stops the rest of a block too.
    pass_ = QtConcurrent::mapped(pool(passWorkers(*test)), std::move(indexes),
                                 [this, test](qsizetype index) {
                                     // Missing is a filler here and drops no file: finishPass()
                                     // empties the result of a cancelled run before it looks at a
                                     // verdict.
                                     if (isCancelled())
                                         return PassVerdict::Missing;
                                     return judge(entries_[std::size_t(index)], *test);
                                 });
    // A cancel() made before this pass existed reached an older future, so the new one is
    // cancelled here.
    if (isCancelled())
        pass_.cancel();
    return pass_;
}

void SearchRun::cancel()
{
    // The flag also ends a chain and the two property reads, whose futures are not held in pass_.
    cancelled_.store(true, std::memory_order_relaxed);
    pass_.cancel();
}

std::optional<SearchFailure> SearchRun::finishPass(const QFuture<PassVerdict> &pass)
{
    if (pass.isCanceled() || isCancelled()) {
        clear();
        return std::nullopt;
    }
    return applyVerdicts(pass.results());
}

std::optional<SearchFailure> SearchRun::applyVerdicts(QList<PassVerdict> verdicts)
{
    Q_ASSERT(verdicts.size() == count());
    std::ranges::reverse(verdicts); // the pass went from the last file to the first
    // Searching from the back finds the last failing file in list order. With 3 files and errors
    // at 0 and 1, the distance to the end is 2, so the position is 1.
    const auto error =
        std::ranges::find(verdicts.crbegin(), verdicts.crend(), PassVerdict::RowError);
    if (error != verdicts.crend()) {
        const qsizetype index = result_[std::size_t(std::distance(error, verdicts.crend()) - 1)];
        return SearchFailure{index, *passTest_->error(), entries_[std::size_t(index)].path};
    }
    const qsizetype met = count();
    // Kept indexes move down in place; out never passes i, so none is overwritten before it is
    // read. Keep, Reject, Keep over 4, 7, 9 leaves 4, 9.
    std::size_t out = 0;
    for (std::size_t i = 0; i < result_.size(); ++i) {
        const PassVerdict verdict = verdicts[qsizetype(i)];
        if (verdict == PassVerdict::Keep) {
            result_[out++] = result_[i];
            continue;
        }
        Entry &entry = entries_[std::size_t(result_[i])];
        // The number of steps recorded so far is this pass's 0-based number, so the new step is
        // appended only after the loop.
        entry.droppedBy = int(funnel_.size());
        entry.gone = verdict == PassVerdict::Missing;
    }
    result_.resize(out);
    funnel_.push_back({passRow_, met, count()});
    return std::nullopt;
}

std::optional<SearchFailure> SearchRun::runPass(const FilterEntry &row)
{
    QFuture<PassVerdict> pass = startPass(row);
    pass.waitForFinished();
    return finishPass(pass);
}

QFuture<FileFacts> SearchRun::readFacts()
{
    QList<qsizetype> positions(count());
    std::iota(positions.begin(), positions.end(), qsizetype(0));
    return QtConcurrent::mapped(pool(threads_), std::move(positions), [this](qsizetype position) {
        if (isCancelled())
            return FileFacts{};
        // Only entries still in the result are touched, while readDroppedProperties() touches only
        // dropped ones, so both may run at once.
        Entry &entry = entries_[std::size_t(result_[std::size_t(position)])];
        const std::optional<FileStat> stat = refresh(entry, true);
        if (!stat)
            return FileFacts{};
        return FileFacts{true, stat->size, stat->modified, entry.properties, true};
    });
}

QFuture<void> SearchRun::readDroppedProperties()
{
    // map() works on unread_ in place, so the list is a member and must stay untouched until the
    // future has finished.
    unread_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry &entry = entries_[i];
        if (entry.droppedBy >= 0 && !entry.gone && entry.readStat != entry.seen)
            unread_.append(qsizetype(i));
    }
    return QtConcurrent::map(pool(threads_), unread_, [this](qsizetype &index) {
        if (isCancelled())
            return;
        Entry &entry = entries_[std::size_t(index)];
        entry.gone = !read(entry);
        // The status moves up to the one just read, so droppedFacts() finds the two equal and
        // hands out the properties.
        if (!entry.gone)
            entry.seen = *entry.readStat;
    });
}

PassVerdict SearchRun::judge(Entry &entry, const FilterTest &test) const
{
    const bool needProperties = test.needsProperties() && !test.error() && !test.passesEverything();
    const std::optional<FileStat> stat = refresh(entry, needProperties);
    // A missing file is dropped even under a row in error, so such a row fails the search only
    // when it meets an existing file.
    if (!stat)
        return PassVerdict::Missing;
    entry.seen = *stat;
    if (test.error())
        return PassVerdict::RowError;
    if (test.passesEverything())
        return PassVerdict::Keep;
    static const ImageProperties unread;
    const ImageProperties &props = needProperties ? entry.properties : unread;
    return test.rejects(props, stat->size) ? PassVerdict::Reject : PassVerdict::Keep;
}

// The file's status now (nothing when it is no longer a regular file), with its properties
// read when they are needed and were not read at this status.
std::optional<FileStat> SearchRun::refresh(Entry &entry, bool needProperties) const
{
    // When properties are needed, a file without readStat skips the status call, as the read
    // supplies it; an unchanged status keeps the stored properties, and a changed one leads to a
    // new read.
    if (!needProperties || entry.readStat) {
        const std::optional<FileStat> stat = StatRegularFile(entry.path);
        if (!stat || !needProperties || stat == entry.readStat)
            return stat;
    }
    if (!read(entry))
        return std::nullopt;
    return entry.readStat;
}

// Reads the status and the properties from one open; false when there is no regular file.
bool SearchRun::read(Entry &entry) const
{
    std::optional<ImageFile> file = reader_(std::filesystem::path(entry.path));
    if (!file) {
        entry.readStat.reset();
        entry.properties = {};
        return false;
    }
    entry.readStat = FileStat{qint64(file->size), file->modified};
    entry.properties = file->properties;
    return true;
}

} // namespace quarrow
