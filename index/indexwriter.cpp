/*
 * Moves file records into SQLite on one background thread. Callers append operations to a
 * mutex-guarded vector; the thread swaps the whole vector out and writes it as one transaction
 * with the lock released. The connection, statements and folder cache belong to that thread once
 * it runs, so they need no lock. After a failure the next pass sets m_failed, empties the queue
 * and frees blocked callers.
 */
#include "indexwriter.h"

#include <sqlite3.h>

namespace quarrow::index {

// Members are built in the order the class declares them, and m_thread comes last, so run() starts
// with the others ready; keep it last.
IndexWriter::IndexWriter(std::unique_ptr<Connection> connection, int today, IndexLimits limits,
                         FaultSink onFault)
    : m_connection(std::move(connection)), m_today(today), m_limits(limits),
      m_onFault(std::move(onFault)), m_thread([this] { run(); })
{
}

IndexWriter::~IndexWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void IndexWriter::queue(WriteOp op)
{
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_failed || m_queue.size() < kMaxQueued; });
        if (m_failed)
            return;
        m_queue.push_back(std::move(op));
    }
    m_wake.notify_one();
}

void IndexWriter::run()
{
    // Pruning comes before the first batch, while m_folders is still empty, so no cached id can
    // name a folder it deletes.
    bool ok = prepare() && prune();
    std::vector<WriteOp> batch;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_failed = !ok;
            if (!ok) {
                m_queue.clear();
                m_room.notify_all();
            }
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            // Reached only when stopping; operations still queued at that time are written first.
            if (m_queue.empty())
                return;
            batch.swap(m_queue);
        }
        m_room.notify_all();
        ok = ok && write(batch);
        batch.clear();
    }
}

bool IndexWriter::prepare()
{
    sqlite3 *db = m_connection->db();
    m_addFolder = Statement(db, "INSERT OR IGNORE INTO folders(path) VALUES(?1)");
    m_findFolder = Statement(db, "SELECT id FROM folders WHERE path = ?1");
    // ?1 and ?2 are the folder id and name; ?3 to ?20 take the 18 columns of kRecordColumns, which
    // BindRecord() fills from 3.
    m_store =
        Statement(db, std::string("INSERT OR REPLACE INTO files(folder, name, ") + kRecordColumns +
                          ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
                          "?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20)");
    m_seen = Statement(db, "UPDATE files SET seen = ?3 WHERE folder = ?1 AND name = ?2");
    if (m_addFolder.isValid() && m_findFolder.isValid() && m_store.isValid() && m_seen.isValid())
        return true;
    return fail(sqlite3_errcode(db));
}

bool IndexWriter::write(std::vector<WriteOp> &ops)
{
    // Takes the write lock now, so a competing writer shows up here and not halfway through the
    // batch.
    int rc = m_connection->exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK)
        return fail(rc);
    for (const WriteOp &op : ops) {
        if (!writeOne(op)) {
            m_connection->exec("ROLLBACK");
            return false;
        }
    }
    rc = m_connection->exec("COMMIT");
    if (rc != SQLITE_OK) {
        // A COMMIT that fails with SQLITE_BUSY leaves the transaction open.
        m_connection->exec("ROLLBACK");
        return fail(rc);
    }
    return true;
}

bool IndexWriter::writeOne(const WriteOp &op)
{
    const std::optional<std::int64_t> folder = folderId(op.folder);
    if (!folder)
        return false;
    Statement &stmt = op.seenOnly ? m_seen : m_store;
    stmt.bind(1, *folder);
    stmt.bind(2, std::string_view(op.name));
    if (op.seenOnly)
        stmt.bind(3, std::int64_t(m_today));
    else
        BindRecord(stmt.get(), 3, op.record);
    const int rc = stmt.step();
    stmt.reset();
    return rc == SQLITE_DONE || fail(rc);
}

std::optional<std::int64_t> IndexWriter::folderId(const std::string &folder)
{
    if (const auto known = m_folders.find(folder); known != m_folders.end())
        return known->second;
    // The insert does nothing for a path already stored, so the SELECT finds the id in either
    // case.
    m_addFolder.bind(1, std::string_view(folder));
    int rc = m_addFolder.step();
    m_addFolder.reset();
    if (rc != SQLITE_DONE) {
        fail(rc);
        return std::nullopt;
    }
    m_findFolder.bind(1, std::string_view(folder));
    rc = m_findFolder.step();
    const std::int64_t id = sqlite3_column_int64(m_findFolder.get(), 0);
    m_findFolder.reset();
    if (rc != SQLITE_ROW) {
        fail(rc);
        return std::nullopt;
    }
    // Kept only once committed would be exact; a rolled-back batch ends the writing anyway.
    m_folders.emplace(folder, id);
    return id;
}

// Once a day: the records of files not met for the days kept, then the oldest beyond the most
// kept, then the folders left without files.
bool IndexWriter::prune()
{
    sqlite3 *db = m_connection->db();
    Statement last(db, "SELECT value FROM meta WHERE key = 'pruned'");
    if (!last.isValid())
        return fail(sqlite3_errcode(db));
    int rc = last.step();
    if (rc == SQLITE_ROW && sqlite3_column_int64(last.get(), 0) == m_today)
        return true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(rc);
    last = Statement();
    const std::string today = std::to_string(m_today);
    // With today 20000 and keepDays 90, rows seen before day 19910 go and 19910 stays. With
    // 5,000,003 rows left and maxRecords 5,000,000, the 3 seen longest ago go; max(0, ...) matters
    // because SQLite takes a negative LIMIT as no limit and would delete every row. The marker
    // commits with the deletions, so a failed prune leaves the day open for another try.
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "DELETE FROM files WHERE seen < " +
        std::to_string(m_today - m_limits.keepDays) +
        ";"
        "DELETE FROM files WHERE (folder, name) IN (SELECT folder, name FROM files ORDER BY seen "
        "LIMIT max(0, (SELECT count(*) FROM files) - " +
        std::to_string(m_limits.maxRecords) +
        "));"
        "DELETE FROM folders WHERE id NOT IN (SELECT folder FROM files);"
        "INSERT OR REPLACE INTO meta(key, value) VALUES('pruned', " +
        today + "); COMMIT;";
    rc = m_connection->exec(sql.c_str());
    if (rc != SQLITE_OK) {
        m_connection->exec("ROLLBACK");
        return fail(rc);
    }
    return true;
}

bool IndexWriter::fail(int rc)
{
    // A code that maps to no fault still ended the writing, so the sink gets Failed instead of
    // None.
    m_onFault(FaultOf(rc) == Fault::None ? Fault::Failed : FaultOf(rc), sqlite3_errstr(rc));
    return false;
}

} // namespace quarrow::index
