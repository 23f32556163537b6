#pragma once

#include "registrystore.h"

#include <functional>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <utility>

namespace quarrow {

/** The most keys and values, counted together, that a registry text file may hold. */
constexpr qsizetype kMaxRegFileEntries = 10000;

/** The most bytes of data that one value of a registry text file may hold. */
constexpr qsizetype kMaxRegFileValueBytes = 64 * 1024;

/** One key of a registry text file with its values in file order, found by name at once. */
class RegFileKey
{
public:
    /** A key without values; @p path is written as it is, root included. */
    explicit RegFileKey(const QString &path) : m_path(path) {}

    /** The full path as written, root included ("HKEY_CURRENT_USER\\Software\\..."). */
    const QString &path() const { return m_path; }

    /** The values in file order: name ("" for the default value) and value. */
    const QList<std::pair<QString, RegistryValue>> &values() const { return m_values; }

    /** The value named @p name (compared case-insensitively), or null. */
    const RegistryValue *value(const QString &name) const;

    /**
     * Sets the value @p name (compared case-insensitively) to @p value, adding it at the end
     * when the key has no such value.
     */
    void setValue(const QString &name, const RegistryValue &value);

private:
    QString m_path;
    QList<std::pair<QString, RegistryValue>> m_values;
    QHash<QString, qsizetype> m_index; ///< case-folded name -> position in m_values
};

/** The keys of a registry text file in file order, found by path at once. */
class RegFileKeys
{
public:
    /** The keys in file order. */
    const QList<RegFileKey> &keys() const { return m_keys; }

    /** The position of the key @p path (compared case-insensitively), or -1. */
    qsizetype indexOf(const QString &path) const;

    /** The key @p path, added at the end when there is none. */
    RegFileKey &key(const QString &path);

    /** The key at @p index, a position indexOf() gave. */
    RegFileKey &at(qsizetype index) { return m_keys[index]; }
    const RegFileKey &at(qsizetype index) const { return m_keys[index]; }

    /** True when there are no keys. */
    bool isEmpty() const { return m_keys.isEmpty(); }

private:
    QList<RegFileKey> m_keys;
    QHash<QString, qsizetype> m_index; ///< case-folded path -> position in m_keys
};

/**
 * Reads the text of a registry file: UTF-8 (with or without byte-order mark) or UTF-16 (with
 * a byte-order mark, or without one when the file starts with the "Windows Registry Editor"
 * header); keys in brackets, values as "text", dword:, hex: and hex(N):. Lines that cannot be
 * read, deletions and comments are skipped. A key named twice is merged; a value named twice
 * in a key keeps the last one. Nothing when the file holds more than kMaxRegFileEntries keys
 * and values or a value of more than kMaxRegFileValueBytes bytes.
 */
std::optional<RegFileKeys> ParseRegFile(const QByteArray &bytes);

/** The keys and values of @p keys counted as ParseRegFile() counts them. */
qsizetype RegFileEntryCount(const RegFileKeys &keys);

/**
 * @p keys with no more than @p maxEntries keys and values: the entries @p kept names (by key
 * position and value name) stay, and of the others the first ones in file order, as many as
 * fit. @p dropped (when given) gets the number of values and keys left out.
 */
RegFileKeys FitRegFileKeys(const RegFileKeys &keys, qsizetype maxEntries,
                           const std::function<bool(qsizetype key, const QString &name)> &kept,
                           qsizetype *dropped = nullptr);

/** Writes @p keys as a UTF-8 registry file with the "Windows Registry Editor" header. */
QByteArray FormatRegFile(const RegFileKeys &keys);

} // namespace quarrow
