#include "indexdatabase.h"

#include <chrono>
#include <optional>
#include <QtGlobal>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <utility>

namespace quarrow::index {

namespace {

// Raised whenever the layout of the tables changes; a file of another version is emptied.
constexpr int kSchemaVersion = 1;

// Folders apart from the files, so a path's folder is stored once; the files keyed by folder
// and name without a row id, so a lookup is one walk down one tree.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS folders(id INTEGER PRIMARY KEY, path BLOB NOT NULL UNIQUE);
CREATE TABLE IF NOT EXISTS files(
  folder INTEGER NOT NULL, name BLOB NOT NULL,
  device INTEGER NOT NULL, inode INTEGER NOT NULL, size INTEGER NOT NULL,
  mtime INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, ctime INTEGER NOT NULL,
  ctime_ns INTEGER NOT NULL, reader INTEGER NOT NULL, seen INTEGER NOT NULL,
  valid INTEGER NOT NULL, width INTEGER NOT NULL, height INTEGER NOT NULL,
  bits INTEGER NOT NULL, samples INTEGER NOT NULL, dpi INTEGER NOT NULL,
  format TEXT, unreadable INTEGER NOT NULL, orientation INTEGER NOT NULL,
  PRIMARY KEY(folder, name)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value INTEGER) WITHOUT ROWID;
)sql";

constexpr const char *kDropAll = R"sql(
DROP TABLE IF EXISTS files; DROP TABLE IF EXISTS folders; DROP TABLE IF EXISTS meta;
)sql";

} // namespace

Fault FaultOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Fault::None;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::Busy;
    case SQLITE_FULL:
        return Fault::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Fault::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return Fault::Corrupt;
    case SQLITE_IOERR:
        // A write past RLIMIT_FSIZE, or onto a full disk, comes back as a write error.
        return (code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_TRUNCATE) ? Fault::Full
                                                                             : Fault::Failed;
    default:
        return Fault::Failed;
    }
}

Statement::Statement(sqlite3 *db, std::string_view sql)
{
    if (sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt,
                           nullptr) != SQLITE_OK)
        m_stmt = nullptr;
}

Statement::Statement(Statement &&other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement &Statement::operator=(Statement &&other) noexcept
{
    std::swap(m_stmt, other.m_stmt);
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int column, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, column, value);
}

void Statement::bind(int column, std::string_view bytes)
{
    sqlite3_bind_blob64(m_stmt, column, bytes.data(), bytes.size(), SQLITE_STATIC);
}

int Statement::step()
{
    return sqlite3_step(m_stmt);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Connection::Connection(const std::filesystem::path &file, Mode mode, int busyMs)
{
    // Counting every allocation takes a lock shared by all connections; nothing here reads the
    // counts. Only possible before SQLite's first use in the process.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    Q_UNUSED(configured);
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::ReadOnly) {
        flags |= SQLITE_OPEN_READONLY;
    } else {
        flags |= SQLITE_OPEN_READWRITE;
        if (mode == Mode::Create) {
            flags |= SQLITE_OPEN_CREATE;
            std::error_code ignored; // a folder that cannot be made fails the open below
            std::filesystem::create_directories(file.parent_path(), ignored);
        }
    }
    int rc = sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(m_db, 1);
        m_busyMs = busyMs;
        sqlite3_busy_timeout(m_db, busyMs);
        rc = mode == Mode::Create ? setUp() : exec("SELECT count(*) FROM folders WHERE id = 0");
    }
    m_fault =
        rc == SQLITE_OK ? Fault::None : (FaultOf(rc) == Fault::None ? Fault::Failed : FaultOf(rc));
    if (rc == SQLITE_CANTOPEN && mode == Mode::Create)
        m_fault = Fault::ReadOnly;
}

Connection::~Connection()
{
    sqlite3_close_v2(m_db);
}

std::string Connection::error() const
{
    return m_db ? sqlite3_errmsg(m_db) : "out of memory";
}

void Connection::setBusyTimeout(int ms)
{
    m_busyMs = ms;
    sqlite3_busy_timeout(m_db, ms);
}

int Connection::exec(const char *sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

// WAL lets readers go on while another connection, of this process or another, writes; NORMAL
// syncing loses at most the last transactions on a power cut, never the file.
int Connection::setUp()
{
    // Two programs making the same new file at once: one of them turns it to WAL while the
    // other waits, which SQLite reports at once as busy rather than through its busy handler.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_busyMs);
    int rc = exec("PRAGMA journal_mode=WAL");
    while (FaultOf(rc) == Fault::Busy && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rc = exec("PRAGMA journal_mode=WAL");
    }
    if (rc != SQLITE_OK)
        return rc;
    exec("PRAGMA synchronous=NORMAL");
    const std::optional<int> found = schemaVersion();
    if (!found)
        return sqlite3_errcode(m_db);
    if (*found == kSchemaVersion)
        return exec("SELECT count(*) FROM folders WHERE id = 0");
    rc = exec("BEGIN IMMEDIATE");
    // Another program making the same new file holds it for writing: it makes the schema.
    if (FaultOf(rc) == Fault::Busy && *found == 0 && schemaVersion() == kSchemaVersion)
        return SQLITE_OK;
    if (rc != SQLITE_OK)
        return rc;
    if (*found != 0)
        rc = exec(kDropAll);
    if (rc == SQLITE_OK)
        rc = exec(kSchema);
    if (rc == SQLITE_OK)
        rc = exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    if (rc != SQLITE_OK) {
        exec("ROLLBACK");
        return rc;
    }
    return exec("COMMIT");
}

std::optional<int> Connection::schemaVersion()
{
    Statement version(m_db, "PRAGMA user_version");
    if (!version.isValid() || version.step() != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int(version.get(), 0);
}

} // namespace quarrow::index
