/*
 * Writes translated values into the properties of live Qt objects, by two routes. ChangeProperty
 * follows an explicit property path to its target and converts the given text to the kind of the
 * property found there. TranslateObjLngProperties starts from the texts an object already shows
 * and looks them up in the document as keys. String changes on both routes end in writeText, the
 * one place that calls the observer; numbers and lists are set directly.
 */
#include "lngapply.h"

#include "lngdocument.h"
#include "lngreflect.h"
#include "lngtext.h"

#include <limits>
#include <QLocale>

namespace quarrow {

namespace {

const QString kLngCaptions = QStringLiteral("LngCaptions");

std::optional<QString> findCaption(const LngDocument &doc, const QString &text)
{
    if (text.startsWith(u'#')) // only comment keys could match, and they are ignored
        return std::nullopt;
    return doc.Find(kLngCaptions, text);
}

bool isCaptionProperty(const QString &name)
{
    return name.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("text"), Qt::CaseInsensitive) == 0;
}

void writeText(QObject *obj, const QString &name, const QString &before, const QString &after,
               const TextWriteObserver &observer)
{
    // An unchanged text returns before the setter, so neither the object nor the observer sees a
    // write.
    if (before == after)
        return;
    obj->setProperty(name.toLatin1().constData(), after);
    if (observer)
        observer(obj, name, before, after);
}

std::optional<QVariant> parseInteger(const QString &value, QMetaType target)
{
    bool ok = false;
    switch (target.id()) {
    case QMetaType::Int: {
        const qlonglong v = value.toLongLong(&ok);
        // Parsing in 64 bits first lets the range check catch what an int cannot hold:
        // "3000000000" parses, exceeds 2147483647 and yields nothing, so the property keeps its
        // value.
        if (ok && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(int(v));
        return std::nullopt;
    }
    case QMetaType::UInt: {
        const qulonglong v = value.toULongLong(&ok);
        if (ok && v <= std::numeric_limits<uint>::max())
            return QVariant(uint(v));
        return std::nullopt;
    }
    case QMetaType::ULongLong: {
        const qulonglong v = value.toULongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    // LongLong, the remaining type that kindOfType counts as Integer, lands here and needs no
    // narrower range check.
    default: {
        const qlonglong v = value.toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(v)) : std::nullopt;
    }
    }
}

/**
 * Language files are shared between users of different locales, so a value that does not
 * parse in the user's locale with "," as decimal mark is also tried as written in C locale.
 */
std::optional<double> parseFloat(const QString &value)
{
    bool ok = false;
    QString comma = value;
    comma.replace(u'.', u',');
    double v = QLocale().toDouble(comma, &ok);
    if (!ok)
        v = QLocale::c().toDouble(value, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

void setByKind(QObject *target, const PublishedProperty &prop, const QString &value,
               const QString &separator, const TextWriteObserver &observer)
{
    const QByteArray name = prop.name.toLatin1();
    // The current value supplies what the kind leaves open: the exact integer type, the blanks
    // around a text, and whether an Object property is a list or a pointer.
    const QVariant current = target->property(name.constData());
    switch (prop.kind) {
    case PropertyKind::String: {
        const QString text = current.toString();
        const TextAround parts = SplitAroundCore(text);
        writeText(target, prop.name, text, parts.lead + TrimText(value) + parts.tail, observer);
        break;
    }
    case PropertyKind::Integer:
        if (const auto v = parseInteger(value, current.metaType()))
            target->setProperty(name.constData(), *v);
        break;
    case PropertyKind::Float:
        if (const auto v = parseFloat(value))
            target->setProperty(name.constData(), *v);
        break;
    case PropertyKind::Object:
        // Pointer properties share the kind Object but are not assigned to; ChangeProperty only
        // walks through them.
        if (current.metaType().id() == QMetaType::QStringList)
            target->setProperty(name.constData(), SplitListValue(value, separator));
        break;
    case PropertyKind::Other:
        break;
    }
}

} // namespace

// The index holds plain pointers and is not updated, so build a new one after components are
// deleted or renamed.
ComponentIndex::ComponentIndex(const QObject *form)
{
    for (QObject *component : Components(form)) {
        const QString key = FoldKey(component->objectName());
        // QHash::insert would replace an earlier entry, so the check is what lets the first of
        // equal names win.
        if (!m_byName.contains(key))
            m_byName.insert(key, component);
    }
}

QObject *ComponentIndex::Find(const QString &name) const
{
    return m_byName.value(FoldKey(name), nullptr);
}

QStringList SplitListValue(const QString &value, const QString &separator)
{
    QStringList items;
    // An empty separator would match at start without moving it on, and the loop below would not
    // end.
    if (separator.isEmpty())
        return {TrimText(value)};
    qsizetype start = 0;
    for (qsizetype at = value.indexOf(separator); at >= 0; at = value.indexOf(separator, start)) {
        items.append(TrimText(value.mid(start, at - start)));
        start = at + separator.size();
    }
    // Traced with "|": "a||b" gives "a", an empty item and "b", while "a|b|" gives just "a" and
    // "b" because the rest after the last separator is empty.
    const QString last = TrimText(value.mid(start));
    if (!last.isEmpty())
        items.append(last);
    return items;
}

void ChangeProperty(QObject *control, const ComponentIndex &components, const QString &propertyPath,
                    const QString &value, const QString &separator,
                    const TextWriteObserver &observer)
{
    QObject *target = control;
    QString path = propertyPath;
    qsizetype dot = path.indexOf(u'.');
    // A component takes precedence over an object property of the same name, but only when a dot
    // follows. If the first segment names no component it stays in the path and the loop below
    // tries it as a property of control.
    if (dot >= 0) {
        if (QObject *component = components.Find(path.left(dot))) {
            target = component;
            path = path.mid(dot + 1);
        }
    }
    // Each pass uses up one segment: "Action.text" moves target to the object held by Action and
    // leaves "text" as the path. A string list passes the kind test but holds no object, so the
    // walk ends there.
    for (dot = path.indexOf(u'.'); dot >= 0; dot = path.indexOf(u'.')) {
        const auto head = FindPublishedProperty(target, path.left(dot));
        if (!head || head->kind != PropertyKind::Object)
            return;
        QObject *held = HeldObject(target->property(head->name.toLatin1().constData()));
        if (!held)
            return;
        target = held;
        path = path.mid(dot + 1);
    }
    if (const auto prop = FindPublishedProperty(target, path))
        setByKind(target, *prop, value, separator, observer);
}

void TranslateObjLngProperties(QObject *obj, const LngDocument &doc, bool isMenuItem,
                               const TextWriteObserver &observer)
{
    for (const PublishedProperty &prop : PublishedProperties(obj)) {
        if (prop.kind != PropertyKind::String)
            continue;
        const QString current = obj->property(prop.name.toLatin1().constData()).toString();
        // The lookup works on the RemoveEnter form, and RestoreEnter is applied to the value
        // found. The unconverted text is kept as well, since writeText compares against it.
        const QString text = RemoveEnter(current);
        // The blanks start out empty, so a match of the whole text replaces all of it; they are
        // filled only when the core alone has to be looked up.
        TextAround parts{QString(), text, QString()};
        std::optional<QString> found = findCaption(doc, text);
        if (!found && isMenuItem && isCaptionProperty(prop.name))
            found = findCaption(doc, QString(text).remove(u'&'));
        if (!found) {
            parts = SplitAroundCore(text);
            found = findCaption(doc, parts.core);
        }
        if (!found)
            continue;
        writeText(obj, prop.name, current, parts.lead + RestoreEnter(*found) + parts.tail,
                  observer);
    }
}

} // namespace quarrow
