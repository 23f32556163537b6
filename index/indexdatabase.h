#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quarrow::index {

/** Why the database could not be used, from the gravest down. */
enum class Fault
{
    None,
    Busy,     ///< another connection holds a lock longer than we wait
    Full,     ///< the disk or the file size limit is reached
    ReadOnly, ///< the file or its folder may not be written
    Corrupt,  ///< not a database of ours, or damaged
    Failed,   ///< any other error (cannot open, input/output error)
};

/** The fault an SQLite result code stands for; None for success. */
Fault FaultOf(int sqliteCode);

/** A prepared statement, finalized when it goes. */
class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, std::string_view sql);
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    void bind(int column, std::int64_t value);
    /** Binds @p bytes as a blob, not copied: they must stay until the statement is reset. */
    void bind(int column, std::string_view bytes);
    /** Steps once: SQLITE_ROW, SQLITE_DONE or an error code. */
    int step();
    /** Resets the statement for the next use, keeping nothing bound. */
    void reset();

private:
    sqlite3_stmt *m_stmt = nullptr;
};

/** One connection to the index database; used by one thread at a time. */
class Connection
{
public:
    enum class Mode
    {
        Create,   ///< read and write; makes the folder, the file and its schema when missing
        Read,     ///< an existing database, opened as Create would (WAL readers need to write)
        ReadOnly, ///< an existing database that may not be written
    };

    /**
     * Opens @p file. With Mode::Create the database is put in WAL mode and given its schema; one
     * of another schema version is emptied. @p busyMs: how long a lock is waited for.
     */
    Connection(const std::filesystem::path &file, Mode mode, int busyMs);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    /** The fault that kept the connection from opening; None when it is usable. */
    Fault fault() const { return m_fault; }
    /** The error text of the last failure. */
    std::string error() const;
    sqlite3 *db() const { return m_db; }
    /** How long a lock is waited for from now on. */
    void setBusyTimeout(int ms);
    /** Runs @p sql (no results); the SQLite result code. */
    int exec(const char *sql);

private:
    int setUp();
    std::optional<int> schemaVersion();

    sqlite3 *m_db = nullptr;
    Fault m_fault = Fault::None;
    int m_busyMs = 0;
};

} // namespace quarrow::index
