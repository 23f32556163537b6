#pragma once

#include <QFlags>
#include <QSet>
#include <QString>
#include <QStringList>

class QObject;

namespace quarrow {

class LngDocument;

/** Property kinds that the template writer writes (object properties are always followed). */
enum TSaveKind
{
    skStringProperties = 0x1,
    skIntegerProperties = 0x2,
    skFloatProperties = 0x4,
};
Q_DECLARE_FLAGS(TSaveKindProperties, TSaveKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSaveKindProperties)

/** What one template run needs to know besides the object. */
struct TemplateOptions
{
    TSaveKindProperties kinds = skStringProperties;
    QString lngPostfix;
    QStringList excludeProperties;
    QSet<const QObject *> formComponents; ///< the saved form and its components
};

/**
 * Writes the template entries of one object into doc: texts (and numbers, when asked) under
 * "LngControls" for names ending in the postfix, else under "Translations" unless the text is
 * already a key of "LngCaptions"; objects held by object properties are followed.
 */
void SaveObjectInto(LngDocument &doc, QObject *obj, const QString &objectName,
                    const TemplateOptions &options);

} // namespace quarrow
