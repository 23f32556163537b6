#pragma once

#include <optional>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarrow {

/** One "key=value" line of a language file section. */
struct LngEntry
{
    QString key;
    QString value;
};

/**
 * A language file in memory: INI sections in file order, each with its entries in file order.
 * Section names and keys compare without regard to case; of two equal keys the first wins.
 * An empty key (a line without "=" or starting with "=") is kept but matches no lookup.
 */
class LngDocument
{
public:
    /** Parses the text of a language file (lines split at CR LF, LF or CR). */
    static LngDocument Parse(const QString &text);

    /** Reads and parses a language file; a missing or unreadable file gives an empty document. */
    static LngDocument Load(const QString &path);

    /** Returns the entries of a section in file order (empty for a missing section). */
    QList<LngEntry> Entries(const QString &section) const;

    /** Returns the keys of a section in file order, empty keys included. */
    QStringList Keys(const QString &section) const;

    /** Returns the value of the first matching key, or nothing when the key is absent or empty. */
    std::optional<QString> Find(const QString &section, const QString &key) const;

    /** Returns the value of a key, or defaultValue when it is absent. */
    QString Value(const QString &section, const QString &key, const QString &defaultValue) const;

    /** Replaces the value of an existing key or appends the key at the end of its section. */
    void SetValue(const QString &section, const QString &key, const QString &value);

    /** Serialises the document as INI text with CR LF line ends. */
    QString ToText() const;

    /**
     * Writes the document as UTF-16 little-endian with a byte-order mark, replacing the file
     * atomically. Returns false and fills error when it cannot be written.
     */
    bool Save(const QString &path, QString *error = nullptr) const;

private:
    struct Section
    {
        QString name;
        QList<LngEntry> entries;
        QHash<QString, qsizetype> firstIndex; ///< folded key -> first entry with that key
    };

    Section *section(const QString &name);
    const Section *section(const QString &name) const;
    Section &addSection(const QString &name);
    static void addEntry(Section &target, const LngEntry &entry);

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; ///< folded name -> index in m_sections
};

/** Byte-order mark found at the start of a file. */
enum class LngBom
{
    None,
    Utf16LE,
    Utf16BE,
    Utf8,
};

/** Returns which byte-order mark, if any, starts data. */
LngBom DetectBom(const QByteArray &data);

/**
 * Decodes the bytes of a language file: as the byte-order mark says; without a mark as UTF-16
 * little-endian, except that data holding no zero byte at all is taken as UTF-8 (UTF-16 text
 * with any ASCII character in it always has zero bytes).
 */
QString DecodeLngBytes(const QByteArray &data);

/** Splits text into lines at CR LF, LF or CR; a final line break adds no empty line. */
QStringList SplitLngLines(const QString &text);

/** Largest language file read, in bytes; longer files are read up to this size. */
inline constexpr qint64 kMaxLngFileBytes = 64 * 1024 * 1024;

} // namespace quarrow
