#include "propertyindex.h"

#include "indexfile.h"

#include <chrono>
#include <sqlite3.h>
#include <system_error>

namespace quarrow::index {

namespace {

// Opening and lookups give up soon, so a database another program holds costs a search little;
// the writer waits longer, off the searching threads.
constexpr int kReaderBusyMs = 200;
constexpr int kWriterBusyMs = 2000;
constexpr std::int64_t kNsPerDay = 86'400'000'000'000;

std::int64_t systemNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A reader keeps one read transaction for its whole life, so a lookup costs no locking of its
// own; what this index writes meanwhile is not seen, which a search does not need. A small page
// cache each: a search may have dozens of readers, and mapping the file instead was no faster.
struct PropertyIndex::Reader
{
    Reader(const std::filesystem::path &file, Connection::Mode mode)
        : connection(file, mode, kReaderBusyMs),
          findFolder(connection.db(), "SELECT id FROM folders WHERE path = ?1"),
          find(connection.db(), std::string("SELECT ") + kRecordColumns +
                                    " FROM files WHERE folder = ?1 AND name = ?2")
    {
        if (connection.fault() != Fault::None || !findFolder.isValid() || !find.isValid())
            return;
        connection.exec("PRAGMA cache_size=-512");
        startRc = connection.exec("BEGIN; SELECT count(*) FROM folders WHERE id = 0");
    }
    ~Reader()
    {
        if (startRc == SQLITE_OK)
            connection.exec("COMMIT");
    }

    Connection connection;
    Statement findFolder;
    Statement find;
    int startRc = SQLITE_ERROR;
};

PropertyIndex::PropertyIndex(std::filesystem::path file, Clock clock, IndexLimits limits)
    : m_file(std::move(file)), m_clock(clock ? std::move(clock) : Clock(systemNow)),
      m_limits(limits)
{
}

PropertyIndex::~PropertyIndex()
{
    close();
    if (fault() == Fault::Corrupt)
        SetIndexFileAside(m_file);
}

void PropertyIndex::close()
{
    std::call_once(m_opened, [] {});
    m_readsOff = true;
    m_writesOff = true;
    m_writer.reset();
    std::lock_guard lock(m_mutex);
    m_idleReaders.clear();
}

int PropertyIndex::today() const
{
    return int(nowNs() / kNsPerDay);
}

void PropertyIndex::open()
{
    auto main = std::make_unique<Connection>(m_file, Connection::Mode::Create, kReaderBusyMs);
    const Fault opened = main->fault();
    if (opened == Fault::None) {
        main->setBusyTimeout(kWriterBusyMs);
        m_writer = std::make_unique<IndexWriter>(
            std::move(main), today(), m_limits,
            [this](Fault f, const std::string &detail) { noteFault(f, detail); });
        return;
    }
    const std::string detail = main->error();
    main.reset();
    // A database that may not be written can still answer.
    std::error_code ignored;
    if (opened == Fault::ReadOnly && std::filesystem::exists(m_file, ignored)) {
        m_readMode = Connection::Mode::ReadOnly;
        noteFault(opened, detail);
        return;
    }
    m_readsOff = true;
    noteFault(opened == Fault::ReadOnly ? Fault::Failed : opened, detail);
}

// Most folders of a search hold many files, and a folder the database does not hold (as in a
// first search) then costs one lookup, not one per file.
std::optional<IndexRecord> PropertyIndex::find(std::string_view folder, std::string_view name)
{
    std::call_once(m_opened, [this] { open(); });
    if (m_readsOff)
        return std::nullopt;
    std::unique_ptr<Reader> reader = takeReader();
    if (!reader)
        return std::nullopt;
    std::optional<IndexRecord> record;
    if (const std::optional<std::int64_t> id = folderId(*reader, folder); id && *id >= 0) {
        Statement &stmt = reader->find;
        stmt.bind(1, *id);
        stmt.bind(2, name);
        const int rc = stmt.step();
        if (rc == SQLITE_ROW)
            record = RecordFromRow(stmt.get());
        stmt.reset();
        if (rc != SQLITE_ROW)
            failed(rc);
    }
    giveBack(std::move(reader));
    return record;
}

// The id of @p folder in the database, -1 when it holds none; nothing on a fault.
std::optional<std::int64_t> PropertyIndex::folderId(Reader &reader, std::string_view folder)
{
    std::string key(folder);
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_folderIds.find(key); known != m_folderIds.end())
            return known->second;
    }
    Statement &stmt = reader.findFolder;
    stmt.bind(1, folder);
    const int rc = stmt.step();
    const std::int64_t id = rc == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : -1;
    stmt.reset();
    if (rc != SQLITE_ROW && failed(rc))
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    m_folderIds.emplace(std::move(key), id);
    return id;
}

// Whether @p rc, the result of a lookup's step, is a fault (which it then notes).
bool PropertyIndex::failed(int rc)
{
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return false;
    noteFault(FaultOf(rc) == Fault::None ? Fault::Failed : FaultOf(rc), sqlite3_errstr(rc));
    return true;
}

void PropertyIndex::remember(std::string folder, std::string name, const IndexRecord &record)
{
    std::call_once(m_opened, [this] { open(); });
    if (m_writer && !m_writesOff)
        m_writer->queue({std::move(folder), std::move(name), record, false});
}

void PropertyIndex::markSeen(std::string folder, std::string name)
{
    std::call_once(m_opened, [this] { open(); });
    if (m_writer && !m_writesOff)
        m_writer->queue({std::move(folder), std::move(name), {}, true});
}

// A connection no other thread uses now: an idle one, or a new one.
std::unique_ptr<PropertyIndex::Reader> PropertyIndex::takeReader()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_idleReaders.empty()) {
            std::unique_ptr<Reader> reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<Reader>(m_file, m_readMode);
    if (reader->startRc == SQLITE_OK)
        return reader;
    Fault fault = reader->connection.fault();
    if (fault == Fault::None)
        fault = reader->find.isValid() && reader->findFolder.isValid() ? FaultOf(reader->startRc)
                                                                       : Fault::Failed;
    noteFault(fault == Fault::None ? Fault::Failed : fault, reader->connection.error());
    return nullptr;
}

void PropertyIndex::giveBack(std::unique_ptr<Reader> reader)
{
    std::lock_guard lock(m_mutex);
    m_idleReaders.push_back(std::move(reader));
}

// Writes stop at every fault; reads go on while the database can only not be written.
void PropertyIndex::noteFault(Fault fault, const std::string &detail)
{
    m_writesOff = true;
    if (fault != Fault::Full && fault != Fault::ReadOnly)
        m_readsOff = true;
    std::lock_guard lock(m_mutex);
    if (m_fault == Fault::None)
        m_faultText = detail;
    if (fault == Fault::Corrupt || m_fault == Fault::None)
        m_fault = fault;
}

Fault PropertyIndex::fault() const
{
    std::lock_guard lock(m_mutex);
    return m_fault;
}

std::string PropertyIndex::faultText() const
{
    std::lock_guard lock(m_mutex);
    return m_faultText;
}

} // namespace quarrow::index
