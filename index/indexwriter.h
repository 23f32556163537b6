#pragma once

#include "indexdatabase.h"
#include "indexrecord.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace quarrow::index {

/** How long records are kept. */
struct IndexLimits
{
    int keepDays = 90;                   ///< records of files not met for longer are dropped
    std::int64_t maxRecords = 5'000'000; ///< beyond that, the records met longest ago go
};

/** One change for the writer: a record to store, or only the day a file was met. */
struct WriteOp
{
    std::string folder;
    std::string name;
    IndexRecord record;
    bool seenOnly = false;
};

/**
 * Stores records on a thread of its own, through one connection, in transactions of whatever
 * has queued up meanwhile, so searching threads do not wait for the disk to write; only when
 * more than kMaxQueued wait does queue() wait for room, which bounds the memory they take. Once a
 * day it drops the records limits tell it to. A write that fails is reported through @p onFault and
 * ends the writing: what is queued afterwards is dropped.
 */
class IndexWriter
{
public:
    using FaultSink = std::function<void(Fault, const std::string &)>;

    IndexWriter(std::unique_ptr<Connection> connection, int today, IndexLimits limits,
                FaultSink onFault);
    /** Writes what is queued, then stops. */
    ~IndexWriter();
    IndexWriter(const IndexWriter &) = delete;
    IndexWriter &operator=(const IndexWriter &) = delete;

    static constexpr std::size_t kMaxQueued = 50'000;

    void queue(WriteOp op);

private:
    void run();
    bool prepare();
    bool write(std::vector<WriteOp> &ops);
    bool writeOne(const WriteOp &op);
    std::optional<std::int64_t> folderId(const std::string &folder);
    bool prune();
    bool fail(int rc);

    std::unique_ptr<Connection> m_connection;
    int m_today;
    IndexLimits m_limits;
    FaultSink m_onFault;
    Statement m_addFolder, m_findFolder, m_store, m_seen;
    std::unordered_map<std::string, std::int64_t> m_folders;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::vector<WriteOp> m_queue;
    bool m_stopping = false;
    bool m_failed = false;
    std::thread m_thread;
};

} // namespace quarrow::index
