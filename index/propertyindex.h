#pragma once

#include "indexdatabase.h"
#include "indexrecord.h"
#include "indexwriter.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quarrow::index {

/**
 * The properties of files read in earlier searches, in an SQLite database that is only a
 * cache: deleting it loses nothing. Opened on first use, by the thread that first asks; each
 * thread that looks up uses a connection of its own, and one more thread writes.
 *
 * A database that cannot be used never stops a search: lookups then find nothing and records
 * are dropped. The first fault is kept for the caller to report once. A database found
 * damaged is moved aside when the index goes, so the next search starts a new one.
 */
class PropertyIndex
{
public:
    /** Nanoseconds since the epoch, now. */
    using Clock = std::function<std::int64_t()>;

    explicit PropertyIndex(std::filesystem::path file, Clock clock = {}, IndexLimits limits = {});
    /** close(), and a damaged database set aside. */
    ~PropertyIndex();
    PropertyIndex(const PropertyIndex &) = delete;
    PropertyIndex &operator=(const PropertyIndex &) = delete;

    /** The record of the file @p name in the folder @p folder (an absolute path), if any. */
    std::optional<IndexRecord> find(std::string_view folder, std::string_view name);
    /** Stores @p record for that file, replacing the one there, in the background. */
    void remember(std::string folder, std::string name, const IndexRecord &record);
    /** Marks that file as met today, in the background. */
    void markSeen(std::string folder, std::string name);

    /** Writes what is queued and closes the database; lookups and records then do nothing. */
    void close();

    std::int64_t nowNs() const { return m_clock(); }
    /** Days since the epoch, by the clock. */
    int today() const;

    /** The gravest kind of fault met so far; None while the index works. */
    Fault fault() const;
    /** The first fault met, described for a message ("database is locked"); empty if none. */
    std::string faultText() const;
    const std::filesystem::path &file() const { return m_file; }

private:
    struct Reader;

    void open();
    std::unique_ptr<Reader> takeReader();
    std::optional<std::int64_t> folderId(Reader &reader, std::string_view folder);
    bool failed(int rc);
    void giveBack(std::unique_ptr<Reader> reader);
    void noteFault(Fault fault, const std::string &detail);

    std::filesystem::path m_file;
    Clock m_clock;
    IndexLimits m_limits;
    Connection::Mode m_readMode = Connection::Mode::Read;
    std::once_flag m_opened;
    std::atomic<bool> m_readsOff = false;
    std::atomic<bool> m_writesOff = false;

    mutable std::mutex m_mutex; ///< guards what follows
    std::vector<std::unique_ptr<Reader>> m_idleReaders;
    /** The id of each folder looked up, -1 for one the database does not hold. */
    std::unordered_map<std::string, std::int64_t> m_folderIds;
    Fault m_fault = Fault::None;
    std::string m_faultText;

    std::unique_ptr<IndexWriter> m_writer; ///< made by open(); last, so it goes first
};

} // namespace quarrow::index
