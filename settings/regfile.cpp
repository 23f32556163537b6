/*
 * Turns the bytes of a registry text file into keys with typed values, and such keys back into
 * UTF-8 text. Reading decodes the bytes to lines, joins continued hex data, then parses each line
 * under the key last opened; a line that does not parse is skipped, while too many entries or an
 * oversized value refuse the whole file. Keys and values keep their file order in lists, beside
 * indexes from case-folded names to positions, so entries are only appended. A separate step cuts
 * the keys down to an entry limit before they are written.
 */
#include "regfile.h"

#include "textfile.h"

#include <optional>
#include <QStringConverter>
#include <QStringDecoder>

namespace quarrow {

namespace {

// Only written, never checked: on reading, this line comes before any key and is skipped.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
// Counts the characters of hex data on one line, without the value's name and the closing
// backslash.
constexpr qsizetype kHexLineWidth = 76;

/**
 * The encoding of a UTF-16 file without a byte-order mark, told by the NUL bytes of its
 * header; nothing for any other file.
 */
std::optional<QStringConverter::Encoding> unmarkedUtf16(const QByteArray &bytes)
{
    // Compared without the version, so a header of another version is recognised as well.
    static const QString header = QStringLiteral("Windows Registry Editor");
    const QByteArrayView start = QByteArrayView(bytes).first(qMin(bytes.size(), header.size() * 2));
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        QStringDecoder decoder(encoding);
        if (QString(decoder.decode(start)) == header)
            return encoding;
    }
    return std::nullopt;
}

/**
 * The lines of the file. The Windows registry editor writes UTF-16, normally with a mark;
 * anything else is UTF-8, decoded line by line so that a line with bytes that are not UTF-8
 * is dropped (its value then takes its default) instead of being read with replaced
 * characters.
 */
QStringList physicalLines(const QByteArray &bytes)
{
    auto marked = QStringConverter::encodingForData(bytes);
    if (!marked)
        marked = unmarkedUtf16(bytes);
    if (marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return SplitLines(QString(decoder.decode(bytes)));
    }
    QStringList lines;
    // The UTF-8 mark is three bytes long; left in, it would become part of the first line.
    const QByteArray body = marked ? bytes.sliced(3) : bytes;
    for (const QByteArray &raw : SplitLines(body)) {
        QStringDecoder decoder(QStringConverter::Utf8);
        const QString line = decoder.decode(raw);
        // A bad line leaves an empty one in its place. Hex data that continued into it then ends
        // in a comma, which parseHexBytes refuses, so no shortened value is read.
        lines.append(decoder.hasError() ? QString() : line);
    }
    return lines;
}

/** Joins hex data continued with a trailing backslash; trims every line. */
QStringList logicalLines(const QByteArray &bytes)
{
    QStringList logical;
    const QStringList lines = physicalLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        const bool hex = line.contains(QLatin1String("=hex"), Qt::CaseInsensitive);
        while (hex && line.endsWith(u'\\') && i + 1 < lines.size()) {
            line.chop(1);
            line += lines[++i].trimmed();
        }
        logical.append(line);
    }
    return logical;
}

/** Reads a quoted text at @p pos (escapes \\ and \"), leaving @p pos after the closing quote. */
std::optional<QString> readQuoted(QStringView line, qsizetype &pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString text;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return text;
        }
        // A backslash before any other character stands for itself, so C:\new is read unchanged.
        if (c == u'\\' && pos + 1 < line.size() &&
            (line[pos + 1] == u'\\' || line[pos + 1] == u'"'))
            ++pos;
        text += line[pos];
    }
    return std::nullopt;
}

// Reads bytes separated by commas; one bad part refuses the whole list, and an empty list is a
// value of no bytes. The plus sign is refused by hand because toUInt() accepts it.
std::optional<QByteArray> parseHexBytes(QStringView list)
{
    QByteArray bytes;
    if (list.trimmed().isEmpty())
        return bytes;
    for (QStringView part : list.split(u',')) {
        part = part.trimmed();
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || part.size() > 2 || part.startsWith(u'+'))
            return std::nullopt;
        bytes.append(char(byte));
    }
    return bytes;
}

// Reads "hex:" as binary and "hex(n):" as type n, n being hexadecimal. In hex(1f):00 the bracket
// closes at 6, the type is the two digits from 4, and the colon is expected at 7. A missing
// bracket or an empty type leaves ok false.
std::optional<RegistryValue> parseHex(QStringView data)
{
    quint32 type = RegBinary;
    qsizetype colon = 3;
    if (data.size() > 3 && data[3] == u'(') {
        const qsizetype close = data.indexOf(u')');
        bool ok = false;
        type = close > 4 ? data.sliced(4, close - 4).toUInt(&ok, 16) : 0;
        if (!ok)
            return std::nullopt;
        colon = close + 1;
    }
    if (colon >= data.size() || data[colon] != u':')
        return std::nullopt;
    const auto bytes = parseHexBytes(data.sliced(colon + 1));
    if (!bytes)
        return std::nullopt;
    return RegistryValue{type, *bytes};
}

std::optional<RegistryValue> parseData(QStringView data)
{
    if (data.startsWith(u'"')) {
        qsizetype pos = 0;
        const auto text = readQuoted(data, pos);
        // Text after the closing quote makes the value unreadable instead of being ignored.
        if (!text || pos != data.size())
            return std::nullopt;
        return RegistryValue::fromString(*text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QStringView digits = data.sliced(6);
        bool ok = false;
        const quint32 number = digits.toUInt(&ok, 16);
        // Exactly eight digits, so a file cut short inside a number is not read as a value.
        if (!ok || digits.size() != 8 || digits.startsWith(u'+'))
            return std::nullopt;
        return RegistryValue::fromDWord(number);
    }
    if (data.startsWith(QLatin1String("hex"), Qt::CaseInsensitive))
        return parseHex(data);
    return std::nullopt;
}

// Splits a line into name and value; @ stands for the key's default value, whose name is empty.
std::optional<std::pair<QString, RegistryValue>> parseValueLine(QStringView line)
{
    qsizetype pos = 0;
    QString name;
    if (line.startsWith(u'@')) {
        pos = 1;
    } else {
        const auto quoted = readQuoted(line, pos);
        if (!quoted)
            return std::nullopt;
        name = *quoted;
    }
    const QStringView rest = line.sliced(pos).trimmed();
    if (!rest.startsWith(u'='))
        return std::nullopt;
    const auto value = parseData(rest.sliced(1).trimmed());
    if (!value)
        return std::nullopt;
    return std::pair{name, *value};
}

QString quote(const QString &text)
{
    QString escaped = text;
    // Backslashes go first; otherwise those added before quotes would be doubled too.
    escaped.replace(u'\\', QLatin1String("\\\\")).replace(u'"', QLatin1String("\\\""));
    return u'"' + escaped + u'"';
}

// Tells whether quoted text gives back exactly the same bytes. A line break would split the line,
// and a lone surrogate does not survive UTF-8, so such strings are written as hex with their type.
bool fitsQuoted(const RegistryValue &value)
{
    if (value.type != RegSz)
        return false;
    const QString text = value.toString();
    return RegistryValue::fromString(text).data == value.data && !text.contains(u'\r') &&
           !text.contains(u'\n') && QStringView(text).isValidUtf16();
}

QString formatHex(const RegistryValue &value)
{
    QString out = value.type == RegBinary ? QStringLiteral("hex:")
                                          : QStringLiteral("hex(%1):").arg(value.type, 0, 16);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < value.data.size(); ++i) {
        if (i > 0) {
            out += u',';
            // The 3 is the next byte's two digits and its comma. After "hex:" the first line takes
            // 24 bytes (4 + 24 x 3 = 76); a continuation line also takes 24 (2 + 72 = 74), its
            // indent being counted.
            if (out.size() - lineStart + 3 > kHexLineWidth) {
                out += QLatin1String("\\\n  ");
                lineStart = out.size() - 2;
            }
        }
        out += QStringLiteral("%1").arg(uchar(value.data[i]), 2, 16, QChar(u'0'));
    }
    return out;
}

QString formatData(const RegistryValue &value)
{
    if (fitsQuoted(value))
        return quote(value.toString());
    // Padded to eight digits, because parseData() refuses any other length: 31 becomes
    // dword:0000001f.
    if (const auto number = value.toDWord())
        return QStringLiteral("dword:%1").arg(*number, 8, 16, QChar(u'0'));
    return formatHex(value);
}

} // namespace

// The pointer leads into the value list and holds only until a value is added; null when the name
// is absent.
const RegistryValue *RegFileKey::value(const QString &name) const
{
    const auto found = m_index.constFind(name.toCaseFolded());
    return found == m_index.cend() ? nullptr : &m_values[*found].second;
}

void RegFileKey::setValue(const QString &name, const RegistryValue &value)
{
    const QString folded = name.toCaseFolded();
    const auto found = m_index.constFind(folded);
    if (found != m_index.cend()) {
        // The value keeps its place and the spelling of its name; only the data changes.
        m_values[*found].second = value;
        return;
    }
    m_index.insert(folded, m_values.size());
    m_values.append({name, value});
}

qsizetype RegFileKeys::indexOf(const QString &path) const
{
    return m_index.value(path.toCaseFolded(), -1);
}

// Finds or appends the key. The reference may dangle once another key is added.
RegFileKey &RegFileKeys::key(const QString &path)
{
    const QString folded = path.toCaseFolded();
    const auto found = m_index.constFind(folded);
    if (found != m_index.cend())
        return m_keys[*found];
    m_index.insert(folded, m_keys.size());
    return m_keys.emplace_back(path);
}

// A key that appears twice is merged into its first place, and the later of two equal names wins.
std::optional<RegFileKeys> ParseRegFile(const QByteArray &bytes)
{
    RegFileKeys keys;
    RegFileKey *current = nullptr;
    qsizetype entries = 0;
    for (const QString &line : logicalLines(bytes)) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString path = line.mid(1, line.size() - 2).trimmed();
            current = nullptr;
            if (path.isEmpty() || path.startsWith(u'-'))
                continue; // a deletion or nothing: its values are skipped as well
            // Counted before the key is created, since afterwards it would be found and not count
            // as new.
            entries += keys.indexOf(path) < 0 ? 1 : 0;
            current = &keys.key(path);
        } else if (current) {
            const auto entry = parseValueLine(line);
            if (!entry)
                continue;
            if (entry->second.data.size() > kMaxRegFileValueBytes)
                return std::nullopt;
            entries += current->value(entry->first) ? 0 : 1;
            current->setValue(entry->first, entry->second);
        }
        if (entries > kMaxRegFileEntries)
            return std::nullopt;
    }
    return keys;
}

// A key counts as one entry even when it is empty, so a key with three values makes four.
qsizetype RegFileEntryCount(const RegFileKeys &keys)
{
    qsizetype entries = 0;
    for (const RegFileKey &key : keys.keys())
        entries += 1 + key.values().size();
    return entries;
}

// Copies the keys in order, dropping entries that are not kept once the room is used up; kept ones
// stay even beyond the limit. With a limit of 5, key A holding three values and key B holding b1
// (kept) and b2, B and b1 leave room for 3: A and its first two values. The third and b2 are
// dropped.
RegFileKeys FitRegFileKeys(const RegFileKeys &keys, qsizetype maxEntries,
                           const std::function<bool(qsizetype key, const QString &name)> &kept,
                           qsizetype *dropped)
{
    // Room for the other entries once the kept values and the keys holding them are counted.
    qsizetype room = maxEntries;
    QList<bool> keyKept(keys.keys().size(), false);
    for (qsizetype k = 0; k < keys.keys().size(); ++k) {
        for (const auto &[name, value] : keys.at(k).values()) {
            if (!kept(k, name))
                continue;
            // The first kept value of a key also pays for the key itself.
            room -= keyKept[k] ? 1 : 2;
            keyKept[k] = true;
        }
    }
    RegFileKeys fitted;
    for (qsizetype k = 0; k < keys.keys().size(); ++k) {
        const RegFileKey &key = keys.at(k);
        if (!keyKept[k] && room-- <= 0)
            continue;
        RegFileKey &copy = fitted.key(key.path());
        for (const auto &[name, value] : key.values()) {
            if (kept(k, name) || room-- > 0)
                copy.setValue(name, value);
        }
    }
    if (dropped)
        *dropped = RegFileEntryCount(keys) - RegFileEntryCount(fitted);
    return fitted;
}

// Writes each key, even an empty one, in list order, without a byte-order mark, so physicalLines()
// reads the result as UTF-8.
QByteArray FormatRegFile(const RegFileKeys &keys)
{
    QString text = kHeader + QLatin1String("\n\n");
    for (const RegFileKey &key : keys.keys()) {
        text += u'[' + key.path() + QLatin1String("]\n");
        for (const auto &[name, value] : key.values())
            text += (name.isEmpty() ? QStringLiteral("@") : quote(name)) + u'=' +
                    formatData(value) + u'\n';
        text += u'\n';
    }
    return text.toUtf8();
}

} // namespace quarrow
