#pragma once

#include <optional>
#include <QByteArray>
#include <QString>

namespace quarrow {

/** Registry value types by their numeric codes; any other code is kept as it is. */
enum RegistryType : quint32
{
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDWord = 4,
};

/**
 * One registry value as the registry holds it: a type code and raw data. Strings are UTF-16 LE
 * with a terminating NUL, a DWORD is four little-endian bytes.
 */
struct RegistryValue
{
    quint32 type = RegBinary;
    QByteArray data;

    /** A REG_SZ (or, with @p type, REG_EXPAND_SZ) value holding @p text. */
    static RegistryValue fromString(const QString &text, quint32 type = RegSz);
    /** A REG_DWORD value holding @p number. */
    static RegistryValue fromDWord(quint32 number);

    /** True for REG_SZ and REG_EXPAND_SZ. */
    bool isString() const { return type == RegSz || type == RegExpandSz; }
    /** The text of a string value, up to its first NUL. */
    QString toString() const;
    /** The number of a REG_DWORD holding exactly four bytes, else nothing. */
    std::optional<quint32> toDWord() const;

    friend bool operator==(const RegistryValue &, const RegistryValue &) = default;
};

/**
 * One registry hive: keys addressed by their path below the hive's root
 * ("Software\\Velmora\\Quarrow\\Options"), value names compared case-insensitively.
 * Writes may be held back until commit(); a backend that writes at once commits trivially.
 */
class RegistryStore
{
public:
    virtual ~RegistryStore() = default;

    /** The value @p name of @p key, or nothing when the key or the value is missing. */
    virtual std::optional<RegistryValue> value(const QString &key, const QString &name) const = 0;

    /** Sets @p name of @p key (creating the key). Returns false when it cannot be written. */
    virtual bool setValue(const QString &key, const QString &name, const RegistryValue &value) = 0;

    /** Makes every write since the last commit permanent. Returns false on failure. */
    virtual bool commit() = 0;
};

} // namespace quarrow
