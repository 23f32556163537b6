#include "readahead.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace quarrow {

namespace {

// The readers start when a quarter of a few dozen of the workers' reads had to wait on the
// disk. Counting block reads, not time, keeps a busy machine (workers waiting for a core)
// from starting them. The first files are all judged, later ones one in eight, so a pass that
// reaches files out of memory half way still starts them, at the cost of two calls per eight.
constexpr int ReadsJudged = 32;
constexpr int DiskReadsToStart = ReadsJudged / 4;
constexpr qsizetype JudgeAllBefore = 64;
constexpr qsizetype JudgeEvery = 8;

constexpr std::size_t HeadSize = 4096;

// Files a reader takes at once: fewer hand-overs than one at a time, still close behind.
constexpr qsizetype Batch = 8;

void ReadHead(const NativePath &path, std::array<char, HeadSize> &buffer)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), 0);
    ::close(fd);
}

} // namespace

ReadAhead::ReadAhead(qsizetype count, PathAt pathAt, int readers, int distance)
    : count_(count), pathAt_(std::move(pathAt)), readerCount_(std::max(1, readers)),
      distance_(std::max(1, distance))
{
}

ReadAhead::~ReadAhead()
{
    stop();
    readers_.clear(); // joins
}

long ReadAhead::BlocksRead()
{
    struct rusage usage;
    return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_inblock : 0;
}

void ReadAhead::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    moved_.notify_all();
}

// Notes that a worker starts on the file at `position`; true when its read is to be judged.
bool ReadAhead::starting(qsizetype position)
{
    const qsizetype begun = begun_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (!started()) {
        if (begun == count_)
            stop(); // nothing left to read ahead of
        return begun <= JudgeAllBefore || begun % JudgeEvery == 0;
    }
    bool oneStep = false; // the worker took the next file of its run: room for one batch
    {
        std::lock_guard lock(mutex_);
        const std::thread::id worker = std::this_thread::get_id();
        auto front = std::ranges::find(fronts_, worker, &Front::worker);
        if (front == fronts_.end())
            front = fronts_.insert(fronts_.end(), {worker, position, position + 1});
        oneStep = front->position + 1 == position;
        front->position = position;
        front->next = std::max(front->next, position + 1);
        if (front->next > position + distance_)
            front->next = position + 1; // it jumped back to a run of its own
        if (begun == count_) {
            stopped_ = true;
            oneStep = false;
        }
        if (oneStep) {
            const auto [first, last] = room(*front);
            if (first == last)
                return false;
        }
    }
    if (oneStep)
        moved_.notify_one();
    else
        moved_.notify_all();
    return false;
}

void ReadAhead::judged(bool readDisk)
{
    if (readDisk)
        diskReads_.fetch_add(1, std::memory_order_relaxed);
    if (judgedCount_.fetch_add(1, std::memory_order_relaxed) + 1 < ReadsJudged)
        return;
    judgedCount_.store(0, std::memory_order_relaxed);
    if (diskReads_.exchange(0, std::memory_order_relaxed) >= DiskReadsToStart)
        start();
}

void ReadAhead::start()
{
    std::lock_guard lock(mutex_);
    const qsizetype left = count_ - begun_.load();
    if (started() || stopped_ || left <= 0)
        return;
    order_.reserve(std::size_t(count_));
    for (qsizetype i = 0; i < count_; ++i)
        order_.push_back(pathAt_(i));
    const int count = int(std::min<qsizetype>(left, readerCount_));
    readers_.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        readers_.emplace_back([this] { readLoop(); });
    started_.store(true, std::memory_order_relaxed);
}

void ReadAhead::readLoop()
{
    std::array<char, HeadSize> buffer;
    for (std::pair<qsizetype, qsizetype> run; (run = claim()).first < run.second;) {
        for (qsizetype position = run.first; position < run.second; ++position)
            ReadHead(order_[std::size_t(position)], buffer);
    }
}

// The files past `front` a reader may take now: a batch, or nothing while it has no room.
std::pair<qsizetype, qsizetype> ReadAhead::room(const Front &front) const
{
    const qsizetype want = std::min({Batch, qsizetype(distance_), count_ - front.next});
    const qsizetype limit = std::min(front.position + 1 + distance_, count_);
    if (want <= 0 || limit - front.next < want)
        return {front.next, front.next};
    return {front.next, front.next + want};
}

// The next files to read, as [first, last): a batch ahead of the worker with the fewest files
// read ahead of it, within the distance; waits while no worker has room for a batch. An empty
// range once stopped.
std::pair<qsizetype, qsizetype> ReadAhead::claim()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopped_)
            return {0, 0};
        Front *nearest = nullptr;
        for (Front &front : fronts_) {
            const auto [first, last] = room(front);
            if (first < last &&
                (!nearest || front.next - front.position < nearest->next - nearest->position))
                nearest = &front;
        }
        if (nearest) {
            const std::pair<qsizetype, qsizetype> run = room(*nearest);
            nearest->next = run.second;
            return run;
        }
        moved_.wait(lock);
    }
}

} // namespace quarrow
