/*
 * Finds out which properties and components of Qt objects the translator can work on.
 * PublishedProperties joins a list cached per class with the dynamic properties of the one object,
 * and FindPublishedProperty searches the result. Components walks the object tree below a form,
 * while OpenForms starts from the application's top-level widgets. The cache is a shared static
 * with no lock, which ties property lookups to one thread.
 */
#include "lngreflect.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMetaProperty>
#include <QStringList>
#include <QWidget>

namespace quarrow {

namespace {

/** Qt properties that carry code, identity or a derived copy of another property. */
bool isHiddenQtProperty(const char *name)
{
    static const QList<QByteArray> hidden = {"objectName", "styleSheet",  "windowFilePath",
                                             "inputMask",  "currentText", "html",
                                             "markdown"};
    return hidden.contains(QByteArray(name));
}

PropertyKind kindOfType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return PropertyKind::String;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return PropertyKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return PropertyKind::Float;
    // A string list shares its kind with object pointers, so callers tell the two apart by the
    // type of the value.
    case QMetaType::QStringList:
        return PropertyKind::Object;
    default:
        break;
    }
    return type.flags().testFlag(QMetaType::PointerToQObject) ? PropertyKind::Object
                                                              : PropertyKind::Other;
}

bool lessByName(const PublishedProperty &a, const PublishedProperty &b)
{
    return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
}

// The returned reference points into the cache and may not survive the next insertion, which can
// move the entries. PublishedProperties therefore copies the list at once.
const QList<PublishedProperty> &staticProperties(const QMetaObject *meta)
{
    // Keyed by class, so only properties declared with the class belong here. Dynamic ones differ
    // between objects of one class and would leak from one to another.
    static QHash<const QMetaObject *, QList<PublishedProperty>> cache;
    auto it = cache.find(meta);
    if (it != cache.end())
        return *it;
    QList<PublishedProperty> list;
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isReadable() || !p.isWritable() || !p.isDesignable() || isHiddenQtProperty(p.name()))
            continue;
        list.append({QString::fromLatin1(p.name()),
                     p.isEnumType() ? PropertyKind::Other : kindOfType(p.metaType())});
    }
    // A stable sort keeps names that differ only in case in declaration order, base class first.
    std::stable_sort(list.begin(), list.end(), lessByName);
    return *cache.insert(meta, list);
}

/** A dialog or window parented to the form is a form of its own; its menus are not. */
bool isSeparateWindow(const QObject *obj)
{
    if (!obj->isWidgetType())
        return false;
    const auto *widget = static_cast<const QWidget *>(obj);
    // Popups and tool tips count as windows in Qt too, so they are exempted by type to keep a
    // form's menus among its components.
    return widget->isWindow() && widget->windowType() != Qt::Popup &&
           widget->windowType() != Qt::ToolTip;
}

void collectComponents(const QObject *parent, QList<QObject *> &out)
{
    for (QObject *child : parent->children()) {
        // Skipping before the recursion drops the window's whole subtree. An unnamed or "qt_"
        // child is merely not listed, and its own children are still searched.
        if (isSeparateWindow(child))
            continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            out.append(child);
        collectComponents(child, out);
    }
}

} // namespace

QList<PublishedProperty> PublishedProperties(const QObject *obj)
{
    QList<PublishedProperty> list = staticProperties(obj->metaObject());
    const QList<QByteArray> dynamicNames = obj->dynamicPropertyNames();
    if (dynamicNames.isEmpty())
        return list;
    for (const QByteArray &name : dynamicNames) {
        if (name.startsWith('_'))
            continue;
        // The kind follows the value held at the moment, so a dynamic property can change its kind
        // between two calls.
        list.append({QString::fromLatin1(name), kindOfType(obj->property(name).metaType())});
    }
    // The dynamic names were appended at the end, so the joined list has to be sorted again;
    // without dynamic properties the cached order already holds.
    std::stable_sort(list.begin(), list.end(), lessByName);
    return list;
}

std::optional<PublishedProperty> FindPublishedProperty(const QObject *obj, const QString &name)
{
    for (const PublishedProperty &p : PublishedProperties(obj)) {
        // The result carries the exact spelling of the name, which callers need because
        // QObject::property and setProperty respect case.
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    }
    return std::nullopt;
}

QObject *HeldObject(const QVariant &value)
{
    // A string list or an invalid value stops here and gives nullptr, so callers can pass in the
    // value of any property.
    if (!value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return value.value<QObject *>();
}

QList<QObject *> Components(const QObject *form)
{
    QList<QObject *> out;
    if (form)
        collectComponents(form, out);
    return out;
}

QString ClassNameOf(const QObject *obj)
{
    const QString full = QString::fromLatin1(obj->metaObject()->className());
    const qsizetype colon = full.lastIndexOf(QLatin1String("::"));
    return colon < 0 ? full : full.mid(colon + 2);
}

bool IsMenuItem(const QObject *obj)
{
    const auto *action = qobject_cast<const QAction *>(obj);
    if (!action)
        return false;
    // An action can sit in a tool bar and a menu at once; one QMenu among its users is enough.
    const QList<QObject *> users = action->associatedObjects();
    return std::any_of(users.begin(), users.end(),
                       [](const QObject *o) { return qobject_cast<const QMenu *>(o); });
}

bool IsWebBrowser(const QObject *obj)
{
    // Testing by class name needs no web engine header here and still matches subclasses.
    return obj->inherits("QWebEngineView");
}

QList<QWidget *> OpenForms()
{
    QList<QWidget *> forms;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // The window types left out match isSeparateWindow, so a dialog that Components skips is
        // listed here as a form of its own, unless its name begins with "qt_".
        if (w->isWindow() && !qobject_cast<QMenu *>(w) && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip && !w->objectName().startsWith(QLatin1String("qt_")))
            forms.append(w);
    }
    return forms;
}

} // namespace quarrow
