#pragma once

#include "registrystore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace quarrow {

/** One key of a registry text file with its values in file order. */
struct RegFileKey
{
    QString path; ///< full path as written, root included ("HKEY_CURRENT_USER\\Software\\...")
    QList<std::pair<QString, RegistryValue>> values; ///< name ("" for the default value), value
};

/** The keys of a registry text file in file order. */
using RegFileKeys = QList<RegFileKey>;

/**
 * Sets the value @p name (compared case-insensitively) of @p key to @p value, adding it at
 * the end when the key has no such value.
 */
void SetRegFileValue(RegFileKey &key, const QString &name, const RegistryValue &value);

/**
 * Reads the text of a registry file: UTF-8 (with or without byte-order mark) or UTF-16 with
 * a byte-order mark; keys in brackets, values as "text", dword:, hex: and hex(N):. Lines that
 * cannot be read, deletions and comments are skipped. A key named twice is merged; a value
 * named twice in a key keeps the last one.
 */
RegFileKeys ParseRegFile(const QByteArray &bytes);

/** Writes @p keys as a UTF-8 registry file with the "Windows Registry Editor" header. */
QByteArray FormatRegFile(const RegFileKeys &keys);

} // namespace quarrow
