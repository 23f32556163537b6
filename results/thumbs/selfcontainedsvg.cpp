#include "selfcontainedsvg.h"

#include "probes.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace quarrow {

namespace {

// Far beyond any drawing a person made; the renderer recurses once for each level.
constexpr int MaxDepth = 256;
// What the renderer works through: the text and attributes of every element, each counted as
// often as it is drawn (`href="#id"` draws the element named again). As much as the largest
// document read holds, so only drawing the same elements over and over goes past it.
constexpr qint64 MaxDrawnBytes = 32 << 20;
// The rewritten document; the entities and attribute defaults of a document type may make it
// larger than the original.
constexpr qsizetype MaxRewrittenBytes = 64 << 20;
// Pixels of all embedded pictures together.
constexpr qint64 MaxEmbeddedPixels = qint64(32) << 20;
// Characters all entity references of a document may expand to together. The parser holds a
// whole text node in memory, each reference expanded (up to its own limit per reference).
constexpr qint64 MaxExpandedCharacters = 8 << 20;
constexpr qint64 ParserLimitPerReference = 4096;
constexpr int MaxEntityNesting = 16;

/** Whether a `url(...)` in @p text names anything but a fragment of this document. */
bool NamesOutsideUrl(QStringView text)
{
    for (qsizetype at = text.indexOf(u"url(", 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"url(", at + 4, Qt::CaseInsensitive)) {
        const QStringView rest = text.mid(at + 4).trimmed();
        const QStringView unquoted =
            rest.startsWith(u'"') || rest.startsWith(u'\'') ? rest.mid(1).trimmed() : rest;
        if (!unquoted.startsWith(u'#'))
            return true;
    }
    return false;
}

bool ReachesOut(QStringView text)
{
    return NamesOutsideUrl(text) || text.contains(u"@import", Qt::CaseInsensitive);
}

/** Pixels of the picture a `data:` URI holds, the way the renderer decodes it; -1 when refused. */
qint64 EmbeddedPicturePixels(QStringView uri)
{
    // The renderer takes what follows the last "base64," and lets the content pick a decoder:
    // only the raster decoders that read nothing else may be picked.
    const qsizetype start = uri.lastIndexOf(u"base64,");
    if (start < 0)
        return -1;
    const QByteArray bytes = QByteArray::fromBase64(uri.mid(start + 7).toLatin1());
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") && !bytes.startsWith("\xff\xd8\xff") &&
        !bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return -1;
    const imageinfo::Source source(
        {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())});
    const imageinfo::ProbeResult found = imageinfo::probeContent(source);
    if (!found || !found->valid)
        return -1;
    return qint64(found->width) * found->height;
}

using EntityValues = QHash<QString, QString>;

/** The characters entity @p name expands to, up to the parser's limit per reference. */
qint64 ExpandedLength(const QString &name, const EntityValues &values,
                      QHash<QString, qint64> &lengths, int nesting)
{
    if (const auto known = lengths.constFind(name); known != lengths.cend())
        return *known;
    if (nesting > MaxEntityNesting)
        return ParserLimitPerReference;
    const QString value = values.value(name);
    qint64 length = 0;
    for (qsizetype at = 0; at < value.size() && length < ParserLimitPerReference; ++at) {
        const qsizetype end = value[at] == u'&' ? value.indexOf(u';', at) : -1;
        const QString inner = end > at ? value.mid(at + 1, end - at - 1) : QString();
        if (values.contains(inner)) {
            length += ExpandedLength(inner, values, lengths, nesting + 1);
            at = end;
        } else {
            ++length;
        }
    }
    length = std::min(length, ParserLimitPerReference);
    lengths.insert(name, length);
    return length;
}

/** The references between elements: each one's parent and the ids it names with `href`. */
class ReferenceGraph
{
public:
    int add(int parent)
    {
        m_dependencies.emplace_back();
        m_bytes.push_back(1);
        const int element = int(m_dependencies.size()) - 1;
        if (parent >= 0)
            m_dependencies[std::size_t(parent)].push_back(element);
        return element;
    }
    void setId(int element, const QString &id) { m_elementsWithId[id].push_back(element); }
    void addReference(int element, const QString &id) { m_references.push_back({element, id}); }
    void addBytes(int element, qint64 bytes) { m_bytes[std::size_t(element)] += bytes; }

    /** The bytes drawn from the first element, each counted as often as drawn; -1 on a loop. */
    qint64 drawnBytes();

private:
    void link()
    {
        for (const auto &[element, id] : m_references) {
            // Every element of the id: the renderer's choice among duplicates is its own.
            for (const int named : m_elementsWithId.value(id))
                m_dependencies[std::size_t(element)].push_back(named);
        }
    }

    std::vector<std::vector<int>> m_dependencies;
    std::vector<qint64> m_bytes;
    QHash<QString, std::vector<int>> m_elementsWithId;
    std::vector<std::pair<int, QString>> m_references;
};

qint64 ReferenceGraph::drawnBytes()
{
    if (m_dependencies.empty())
        return 0;
    link();
    constexpr qint64 Unvisited = -1, Open = -2;
    std::vector<qint64> drawn(m_dependencies.size(), Unvisited);
    // Depth first without recursion: a chain of references may be as long as the document.
    std::vector<std::pair<int, std::size_t>> path = {{0, 0}};
    drawn[0] = Open;
    while (!path.empty()) {
        const auto [element, next] = path.back();
        const std::vector<int> &dependencies = m_dependencies[std::size_t(element)];
        if (next < dependencies.size()) {
            ++path.back().second;
            const int dependency = dependencies[next];
            if (drawn[std::size_t(dependency)] == Open)
                return -1;
            if (drawn[std::size_t(dependency)] == Unvisited) {
                drawn[std::size_t(dependency)] = Open;
                path.push_back({dependency, 0});
            }
            continue;
        }
        qint64 total = m_bytes[std::size_t(element)];
        for (const int dependency : dependencies)
            total = std::min(total + drawn[std::size_t(dependency)], MaxDrawnBytes + 1);
        drawn[std::size_t(element)] = total;
        path.pop_back();
    }
    return drawn[0];
}

/** Reads the document token by token and writes what may be kept. */
class Rewriter
{
public:
    explicit Rewriter(const QByteArray &document)
        : m_document(document), m_reader(document), m_writer(&m_rewritten)
    {
        // Names stay as written (prefix included), the namespace declarations plain attributes:
        // the rewritten document reads as the original did.
        m_reader.setNamespaceProcessing(false);
    }

    std::optional<QByteArray> run(QString *error);

private:
    bool readToken();
    bool entitiesFit();
    bool startElement();
    bool endElement();
    bool keepAttribute(QStringView element, const QXmlStreamAttribute &attribute, int node);
    bool fail(const QString &why)
    {
        m_error = why;
        return false;
    }

    const QByteArray &m_document;
    QXmlStreamReader m_reader;
    QByteArray m_rewritten;
    QXmlStreamWriter m_writer;
    QString m_error;
    std::vector<int> m_open; ///< the elements started and not yet ended
    ReferenceGraph m_graph;
    QString m_styleSheet; ///< the text of the style element open, if any
    bool m_inStyle = false;
    qint64 m_embeddedPixels = 0;
};

std::optional<QByteArray> Rewriter::run(QString *error)
{
    bool fine = true;
    while (fine && !m_reader.atEnd()) {
        fine = readToken();
        if (fine && m_rewritten.size() > MaxRewrittenBytes)
            fine = fail(QStringLiteral("too large to show"));
    }
    if (fine && m_reader.hasError())
        fine = fail(m_reader.errorString());
    if (fine) {
        const qint64 drawn = m_graph.drawnBytes();
        if (drawn < 0)
            fine = fail(QStringLiteral("an element that names itself"));
        else if (drawn > MaxDrawnBytes)
            fine = fail(QStringLiteral("too much to draw"));
    }
    if (!fine) {
        *error = m_error;
        return std::nullopt;
    }
    return m_rewritten;
}

bool Rewriter::readToken()
{
    switch (m_reader.readNext()) {
    case QXmlStreamReader::StartElement:
        return startElement();
    case QXmlStreamReader::EndElement:
        return endElement();
    case QXmlStreamReader::Characters:
        if (m_inStyle)
            m_styleSheet += m_reader.text();
        if (!m_open.empty())
            m_graph.addBytes(m_open.back(), m_reader.text().size());
        m_writer.writeCharacters(m_reader.text().toString());
        return true;
    case QXmlStreamReader::DTD:
        return entitiesFit();
    default:
        // The document type (its entities are expanded where used), processing instructions,
        // comments and references to entities the parser does not read are left out.
        return true;
    }
}

// Judged before the parser reads on: the references it would expand, each as long as the
// longest entity, must fit.
bool Rewriter::entitiesFit()
{
    EntityValues values;
    for (const QXmlStreamEntityDeclaration &declaration : m_reader.entityDeclarations()) {
        if (!values.contains(declaration.name().toString()))
            values.insert(declaration.name().toString(), declaration.value().toString());
    }
    QHash<QString, qint64> lengths;
    qint64 longest = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        longest = std::max(longest, ExpandedLength(it.key(), values, lengths, 0));
    if (longest * m_document.count('&') > MaxExpandedCharacters)
        return fail(QStringLiteral("entities that expand too far to show"));
    return true;
}

bool Rewriter::startElement()
{
    if (m_open.size() >= MaxDepth)
        return fail(QStringLiteral("nested too deeply to show"));
    const int node = m_graph.add(m_open.empty() ? -1 : m_open.back());
    m_open.push_back(node);
    const QStringView element = m_reader.name();
    m_inStyle = element == u"style";
    m_styleSheet.clear();
    m_writer.writeStartElement(m_reader.qualifiedName().toString());
    for (const QXmlStreamAttribute &attribute : m_reader.attributes()) {
        if (!keepAttribute(element, attribute, node))
            return false;
    }
    return true;
}

bool Rewriter::endElement()
{
    if (m_inStyle && ReachesOut(m_styleSheet))
        return fail(QStringLiteral("a style sheet that names another file"));
    m_inStyle = false;
    m_open.pop_back();
    m_writer.writeEndElement();
    return true;
}

bool Rewriter::keepAttribute(QStringView element, const QXmlStreamAttribute &attribute, int node)
{
    const QStringView value = attribute.value();
    if (attribute.name() == u"href") {
        if (element == u"a")
            return true; // a link to follow, never drawn: left out
        if (element == u"image") {
            // The renderer opens any other name of a picture as a file, "#name" too.
            if (!value.startsWith(u"data:"))
                return fail(QStringLiteral("names another file"));
            const qint64 pixels = EmbeddedPicturePixels(value);
            if (pixels < 0 || (m_embeddedPixels += pixels) > MaxEmbeddedPixels)
                return fail(QStringLiteral("an embedded picture that cannot be shown"));
        } else if (value.startsWith(u'#') && value.size() > 1) {
            m_graph.addReference(node, value.mid(1).toString());
        } else {
            return fail(QStringLiteral("names another file"));
        }
    } else if (ReachesOut(value)) {
        return fail(QStringLiteral("names another file"));
    }
    if (attribute.name() == u"id")
        m_graph.setId(node, value.toString());
    m_graph.addBytes(node, value.size());
    m_writer.writeAttribute(attribute.qualifiedName().toString(), value.toString());
    return true;
}

} // namespace

std::optional<QByteArray> SelfContainedSvg(const QByteArray &document, QString *error)
{
    return Rewriter(document).run(error);
}

} // namespace quarrow
