#pragma once

#include <functional>
#include <QHash>
#include <QObject>
#include <QString>

namespace quarrow {

class LngDocument;

/** The components of one form by name (without regard to case); the first of equal names wins. */
class ComponentIndex
{
public:
    /** Indexes the components of form (see Components()). */
    explicit ComponentIndex(const QObject *form);

    /** Returns the component with the given name, or nullptr. */
    QObject *Find(const QString &name) const;

private:
    QHash<QString, QObject *> m_byName;
};

/** Called after the translator changed a string property: object, property, old and new text. */
using TextWriteObserver =
    std::function<void(QObject *, const QString &, const QString &, const QString &)>;

/**
 * Sets the property named by propertyPath under control from a text. The first path segment
 * may name a component of control (looked up in components); further segments walk object
 * properties. Strings keep the blanks around the current text, integers and floats must parse,
 * a list of strings is split at separator. A path that leads nowhere changes nothing.
 */
void ChangeProperty(QObject *control, const ComponentIndex &components, const QString &propertyPath,
                    const QString &value, const QString &separator,
                    const TextWriteObserver &observer = {});

/**
 * The text lookup on one object: each string property whose text is a key of "LngCaptions"
 * takes that key's value; a menu item's caption is also tried without "&"; a text with blanks
 * around it is tried without them and keeps them.
 */
void TranslateObjLngProperties(QObject *obj, const LngDocument &doc, bool isMenuItem,
                               const TextWriteObserver &observer = {});

/**
 * Splits a list value at separator: each piece before a separator is trimmed and kept even when
 * empty; the piece after the last separator is kept only when it is not empty.
 */
QStringList SplitListValue(const QString &value, const QString &separator);

} // namespace quarrow
