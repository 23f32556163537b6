#pragma once

#include "fileinfo.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <QtGlobal>
#include <thread>
#include <utility>
#include <vector>

namespace quarrow {

/**
 * Brings the heads of files into the page cache on threads of its own, just ahead of the
 * workers that read them. A cold file costs a wait on the disk, and a disk answers many
 * requests at once about as fast as one, so the number of reads in flight, not the number of
 * workers, sets the pace of a cold pass.
 *
 * The workers report each file they start on with track(). The readers start only once the
 * workers' own reads show that the disk is being waited on, so a pass over files in memory
 * costs no more than a counter. Once started, they follow each worker's place in the order
 * (a worker takes a run of consecutive files) and read at most `distance` files past it:
 * open, read the first 4 KiB, close. They never read a file its worker has already started,
 * hold no file open, and end when every file has been started or on stop().
 */
class ReadAhead
{
public:
    /** Reads in flight by default: past about 32 a disk or a network share answers no faster. */
    static constexpr int DefaultReaders = 32;
    /** Files read ahead of each worker by default. */
    static constexpr int DefaultDistance = 64;

    /** The path of the file at a position of the order, asked while a worker is in track(). */
    using PathAt = std::function<const NativePath &(qsizetype position)>;

    /**
     * Prepares to read @p count files, in the order the workers take them, @p pathAt naming
     * each.
     */
    ReadAhead(qsizetype count, PathAt pathAt, int readers = DefaultReaders,
              int distance = DefaultDistance);
    /** stop(), then waits for the reads in flight. */
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    /** Runs @p work, the worker's read of the file at @p position of the order. */
    template <typename Work> auto track(qsizetype position, Work &&work)
    {
        if (!starting(position))
            return work();
        const long before = BlocksRead();
        auto result = work();
        judged(BlocksRead() != before);
        return result;
    }

    /** Starts the readers now, whatever the workers' reads showed; nothing once stopped. */
    void start();

    /** Starts no further read; those in flight end on their own. */
    void stop();

    /** Whether the readers have been started. */
    bool started() const { return started_.load(std::memory_order_relaxed); }

    /** Blocks the calling thread has had to read from a disk so far. */
    static long BlocksRead();

private:
    struct Front
    {
        std::thread::id worker;
        qsizetype position = 0; ///< the file the worker is on
        qsizetype next = 0;     ///< the next file to read ahead of it
    };

    bool starting(qsizetype position);
    void judged(bool readDisk);
    void readLoop();
    std::pair<qsizetype, qsizetype> claim();
    std::pair<qsizetype, qsizetype> room(const Front &front) const;

    const qsizetype count_;
    const PathAt pathAt_;
    std::vector<NativePath> order_; ///< the paths, copied as the readers start
    const int readerCount_;
    const int distance_;
    std::atomic<qsizetype> begun_ = 0;
    std::atomic<int> judgedCount_ = 0;
    std::atomic<int> diskReads_ = 0;
    std::atomic<bool> started_ = false;
    std::mutex mutex_;
    std::condition_variable moved_; ///< a worker moved on, or stop()
    std::vector<Front> fronts_;     ///< guarded by mutex_
    bool stopped_ = false;          ///< guarded by mutex_
    std::vector<std::jthread> readers_;
};

} // namespace quarrow
