/*
 * Gathers the texts and numbers of an object into a language document as entries to translate.
 * SaveObjectInto creates one Writer per call; its save goes through the published properties,
 * writes plain values and calls itself for objects held by properties. The dotted object name
 * grows by one segment per level, and its ending decides between the "LngControls" and
 * "Translations" sections.
 */
#include "lngtemplate.h"

#include "lngdocument.h"
#include "lngreflect.h"
#include "lngtext.h"

#include <QLocale>

namespace quarrow {

namespace {

const QString kLngControls = QStringLiteral("LngControls");
const QString kTranslations = QStringLiteral("Translations");

bool hasActionObject(const QObject *obj)
{
    const auto action = FindPublishedProperty(obj, QStringLiteral("Action"));
    // FindPublishedProperty ignores case, so the name is compared again to insist on the exact
    // spelling. An Action property that holds no object does not count.
    return action && action->name == QLatin1String("Action") && HeldObject(obj->property("Action"));
}

/** Texts that the object's action supplies are the action's to translate. */
bool isActionText(const QString &name)
{
    return name == QLatin1String("Hint") || name == QLatin1String("Caption") ||
           name == QLatin1String("text") || name == QLatin1String("toolTip");
}

bool kindWanted(PropertyKind kind, TSaveKindProperties kinds)
{
    switch (kind) {
    // Object properties pass whatever kinds says, because wanted texts or numbers may lie below
    // them.
    case PropertyKind::Object:
        return true;
    case PropertyKind::String:
        return kinds.testFlag(skStringProperties);
    case PropertyKind::Integer:
        return kinds.testFlag(skIntegerProperties);
    case PropertyKind::Float:
        return kinds.testFlag(skFloatProperties);
    case PropertyKind::Other:
        break;
    }
    return false;
}

struct Writer
{
    LngDocument &doc;
    const TemplateOptions &options;
    // Holds the objects on the current path, not all those seen so far. An object reached through
    // two properties is thus written under both names, while a cycle ends.
    QSet<const QObject *> visiting;

    void save(QObject *obj, const QString &objectName);
    void saveString(QObject *obj, const QString &prop, const QString &objectName,
                    const QString &shortName);
    void saveNumber(const QString &text, const QString &prop, const QString &objectName,
                    const QString &shortName);
};

void Writer::saveString(QObject *obj, const QString &prop, const QString &objectName,
                        const QString &shortName)
{
    const QString text =
        RemoveEnter(TrimText(obj->property(prop.toLatin1().constData()).toString()));
    // Besides empty texts, this drops those an attached action supplies, which would otherwise be
    // recorded for each control that shows the action.
    if (text.isEmpty() || prop == QLatin1String("Name") ||
        (isActionText(prop) && hasActionObject(obj)))
        return;
    if (!shortName.isEmpty())
        doc.SetValue(kLngControls, shortName + u'.' + prop, text);
    else if (!doc.Find(QStringLiteral("LngCaptions"), text))
        doc.SetValue(kTranslations, objectName + u'.' + prop, text);
}

void Writer::saveNumber(const QString &text, const QString &prop, const QString &objectName,
                        const QString &shortName)
{
    // There is no caption check as in saveString, because the lookup by content handles string
    // properties only.
    if (!shortName.isEmpty())
        doc.SetValue(kLngControls, shortName + u'.' + prop, text);
    else
        doc.SetValue(kTranslations, objectName + u'.' + prop, text);
}

void Writer::save(QObject *obj, const QString &objectName)
{
    if (visiting.contains(obj)) // an object property that leads back up the chain
        return;
    visiting.insert(obj);
    // With the postfix "Lng", "Form.Panel.TitleLng" gives "TitleLng", and its entries read like
    // "TitleLng.text". Every name ends with an empty string, so without the isEmpty test an empty
    // postfix would shorten all names.
    const QString shortName =
        objectName.endsWith(options.lngPostfix) && !options.lngPostfix.isEmpty()
            ? objectName.section(u'.', -1)
            : QString();
    for (const PublishedProperty &prop : PublishedProperties(obj)) {
        if (!kindWanted(prop.kind, options.kinds))
            continue;
        // Exclusion applies to texts and numbers: an excluded one falls through to the last
        // branch, where HeldObject finds nothing. Held objects are followed even when their
        // property is listed.
        const bool excluded = options.excludeProperties.contains(prop.name, Qt::CaseInsensitive);
        const QVariant value = obj->property(prop.name.toLatin1().constData());
        if (prop.kind == PropertyKind::String && !excluded)
            saveString(obj, prop.name, objectName, shortName);
        else if (prop.kind == PropertyKind::Integer && !excluded)
            saveNumber(value.toString(), prop.name, objectName, shortName);
        else if (prop.kind == PropertyKind::Float && !excluded)
            saveNumber(QLocale().toString(value.toDouble()), prop.name, objectName, shortName);
        else if (QObject *held = HeldObject(value); held && !options.formComponents.contains(held))
            save(held, objectName + u'.' + prop.name);
    }
    visiting.remove(obj);
}

} // namespace

void SaveObjectInto(LngDocument &doc, QObject *obj, const QString &objectName,
                    const TemplateOptions &options)
{
    Writer writer{doc, options, {}};
    writer.save(obj, objectName);
}

} // namespace quarrow
