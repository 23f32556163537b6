#pragma once

#include "regfile.h"
#include "registrystore.h"

#include <QSet>
#include <QString>

namespace quarrow {

/**
 * A registry hive kept in one registry text file. load() reads the whole file, value() and
 * setValue() work on the copy in memory, commit() replaces the file atomically. Keys and values
 * the program does not know are kept.
 */
class FileRegistryStore : public RegistryStore
{
public:
    /** What load() found. */
    enum class LoadResult
    {
        Loaded,     ///< the file was read (lines that could not be read were skipped)
        Missing,    ///< there is no file; the store starts empty
        Unreadable, ///< a file is there but cannot be read; the store starts empty
        TooLarge,   ///< the file holds more keys or larger values than a settings file may
                    ///< (see ParseRegFile); the store starts empty
    };

    /**
     * A store for the file @p path whose keys are written below the root @p rootName
     * ("HKEY_CURRENT_USER"). Nothing is read until load().
     */
    FileRegistryStore(const QString &path, const QString &rootName);

    /** Reads the file, replacing what the store held. */
    LoadResult load();

    std::optional<RegistryValue> value(const QString &key, const QString &name) const override;
    bool setValue(const QString &key, const QString &name, const RegistryValue &value) override;

    /**
     * Writes the whole store to a temporary file beside the target and renames it over the
     * target, creating the folder if needed. When the store holds more than kMaxRegFileEntries
     * keys and values, the last ones in file order that were not set since load() are left out
     * (with a warning), so the file written is always one load() reads. Refuses (returns false)
     * when load() found a file it could not read or that was too large, so that such a file is
     * never overwritten.
     */
    bool commit() override;

    /** The file this store reads and writes. */
    QString path() const { return m_path; }

private:
    LoadResult readFile();
    QString fullPath(const QString &key) const;
    qsizetype findKey(const QString &key) const;
    /** The name m_written knows value @p name of the key at position @p key by. */
    static QString writtenName(qsizetype key, const QString &name);
    /** m_keys, or as much of it as a file may hold with every value set since load(). */
    RegFileKeys fittedKeys() const;

    QString m_path;
    QString m_rootName;
    RegFileKeys m_keys;
    QSet<QString> m_written; ///< the values set since load(), as writtenName() names them
    LoadResult m_loaded = LoadResult::Missing;
};

} // namespace quarrow
