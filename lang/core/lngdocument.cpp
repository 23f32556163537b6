/*
 * Turns language file bytes into sections and entries and back again. Loading decodes by
 * byte-order mark, splits into lines and parses them; saving runs ToText() and always writes
 * UTF-16 little-endian. Lookups go through two hashes of folded names that hold list positions,
 * not pointers. Those positions stay valid because sections and entries are only appended, never
 * removed or reordered, and addSection() and addEntry() keep hash and list in step.
 */
#include "lngdocument.h"

#include "lngtext.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

Q_LOGGING_CATEGORY(lcLangFile, "quarrow.lang")

namespace quarrow {

LngBom DetectBom(const QByteArray &data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        return LngBom::Utf8;
    if (data.startsWith("\xFF\xFE"))
        return LngBom::Utf16LE;
    if (data.startsWith("\xFE\xFF"))
        return LngBom::Utf16BE;
    return LngBom::None;
}

QString DecodeLngBytes(const QByteArray &data)
{
    switch (DetectBom(data)) {
    case LngBom::Utf8:
        // The mark is cut off before decoding: three bytes for UTF-8, two for UTF-16.
        return QStringDecoder(QStringConverter::Utf8).decode(data.mid(3));
    case LngBom::Utf16LE:
        return QStringDecoder(QStringConverter::Utf16LE).decode(data.mid(2));
    case LngBom::Utf16BE:
        return QStringDecoder(QStringConverter::Utf16BE).decode(data.mid(2));
    case LngBom::None:
        break;
    }
    if (!data.contains('\0'))
        return QStringDecoder(QStringConverter::Utf8).decode(data);
    return QStringDecoder(QStringConverter::Utf16LE).decode(data);
}

// Example: "a\r\n\rb" gives "a", "" and "b"; the CR LF pair counts once, and the lone CR then ends
// an empty line.
QStringList SplitLngLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

// Comments, blank lines and anything before the first section header are dropped, so they do not
// come back when the document is saved.
LngDocument LngDocument::Parse(const QString &text)
{
    LngDocument doc;
    Section *current = nullptr;
    for (const QString &rawLine : SplitLngLines(text)) {
        const QString line = TrimText(rawLine);
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            const QString name = TrimText(line.mid(1, line.size() - 2));
            // A repeated header continues the existing section, so entries of both blocks end up
            // in one list.
            current = doc.section(name);
            if (!current)
                current = &doc.addSection(name);
            continue;
        }
        if (!current)
            continue;
        // Only the first "=" separates: "a=b=c" gives the key "a" and the value "b=c". A line
        // without one is stored as a value with an empty key.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            addEntry(*current, {QString(), line});
        else
            addEntry(*current, {TrimText(line.left(eq)), TrimText(line.mid(eq + 1))});
    }
    return doc;
}

LngDocument LngDocument::Load(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxLngFileBytes)
        qCWarning(lcLangFile) << "language file too large, read in part:" << path;
    return Parse(DecodeLngBytes(file.read(kMaxLngFileBytes)));
}

QList<LngEntry> LngDocument::Entries(const QString &name) const
{
    const Section *s = section(name);
    return s ? s->entries : QList<LngEntry>();
}

QStringList LngDocument::Keys(const QString &name) const
{
    QStringList keys;
    if (const Section *s = section(name)) {
        keys.reserve(s->entries.size());
        for (const LngEntry &entry : s->entries)
            keys.append(entry.key);
    }
    return keys;
}

// The folded key leads to the position of its first entry; later duplicates are reachable only
// through Entries() and Keys().
std::optional<QString> LngDocument::Find(const QString &name, const QString &key) const
{
    const Section *s = section(name);
    if (!s || key.isEmpty())
        return std::nullopt;
    const auto it = s->firstIndex.constFind(FoldKey(key));
    if (it == s->firstIndex.constEnd())
        return std::nullopt;
    return s->entries.at(*it).value;
}

QString LngDocument::Value(const QString &name, const QString &key,
                           const QString &defaultValue) const
{
    return Find(name, key).value_or(defaultValue);
}

// Changes the entry that Find() would return and leaves later duplicates alone. An empty key is
// never indexed, so each call with one appends another entry.
void LngDocument::SetValue(const QString &name, const QString &key, const QString &value)
{
    Section *s = section(name);
    if (!s)
        s = &addSection(name);
    const auto it = s->firstIndex.constFind(FoldKey(key));
    if (!key.isEmpty() && it != s->firstIndex.constEnd())
        s->entries[*it].value = value;
    else
        addEntry(*s, {key, value});
}

// An entry with an empty key is written as "=value", which Parse() reads back as the same entry
// although the source line may have had no "=".
QString LngDocument::ToText() const
{
    QString text;
    for (const Section &s : m_sections) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += u'[' + s.name + QStringLiteral("]\r\n");
        for (const LngEntry &entry : s.entries)
            text += entry.key + u'=' + entry.value + QStringLiteral("\r\n");
    }
    return text;
}

bool LngDocument::Save(const QString &path, QString *error) const
{
    QSaveFile file(path);
    // The encoder adds no mark by default, so it is put in front by hand.
    QByteArray data("\xFF\xFE");
    data += QStringEncoder(QStringConverter::Utf16LE).encode(ToText());
    // The data goes to a temporary file until commit() succeeds; a failure at any step leaves the
    // existing file as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// The pointer refers into m_sections and may dangle once another section is added; fetch it again
// after addSection().
LngDocument::Section *LngDocument::section(const QString &name)
{
    const auto it = m_sectionIndex.constFind(FoldKey(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

const LngDocument::Section *LngDocument::section(const QString &name) const
{
    const auto it = m_sectionIndex.constFind(FoldKey(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*it);
}

// The name must not exist yet, or the index would move to the new section and hide the old one;
// callers check with section() first. The size before the append is the new section's position.
LngDocument::Section &LngDocument::addSection(const QString &name)
{
    m_sectionIndex.insert(FoldKey(name), m_sections.size());
    m_sections.append({name, {}, {}});
    return m_sections.last();
}

void LngDocument::addEntry(Section &target, const LngEntry &entry)
{
    if (!entry.key.isEmpty()) {
        const QString folded = FoldKey(entry.key);
        // Only the first entry of a key is indexed, which is what makes the first duplicate win.
        if (!target.firstIndex.contains(folded))
            target.firstIndex.insert(folded, target.entries.size());
    }
    target.entries.append(entry);
}

} // namespace quarrow
