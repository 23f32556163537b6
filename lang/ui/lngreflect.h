#pragma once

#include <optional>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QWidget;

namespace quarrow {

/** How the translator treats a property. */
enum class PropertyKind
{
    String,  ///< QString
    Integer, ///< int, uint, qlonglong, qulonglong
    Float,   ///< double, float
    Object,  ///< a QObject pointer or a QStringList (a list of strings)
    Other,   ///< enumerations, booleans and everything else
};

/** One published property: its exact name and its kind. */
struct PublishedProperty
{
    QString name;
    PropertyKind kind = PropertyKind::Other;
};

/**
 * The published properties of obj in alphabetical order of name (without regard to case): its
 * readable, writable, designable Q_PROPERTYs, except those that hold code or derived copies
 * rather than prose (objectName, styleSheet and the like), plus its dynamic properties whose
 * names do not begin with "_".
 */
QList<PublishedProperty> PublishedProperties(const QObject *obj);

/** Finds a published property of obj by name, without regard to case. */
std::optional<PublishedProperty> FindPublishedProperty(const QObject *obj, const QString &name);

/** Returns the QObject held by an object property, or nullptr when it holds none. */
QObject *HeldObject(const QVariant &value);

/**
 * The components of a form: its named descendants in tree (creation) order. Qt's internal
 * children (names beginning with "qt_") are left out but searched, separate windows and
 * their contents are left out.
 */
QList<QObject *> Components(const QObject *form);

/** The class name of obj without namespace qualifiers ("quarrow::TFormAbout" -> "TFormAbout"). */
QString ClassNameOf(const QObject *obj);

/** True for a QAction shown in a QMenu. */
bool IsMenuItem(const QObject *obj);

/** True for an embedded web view, whose texts are its page's, not the form's. */
bool IsWebBrowser(const QObject *obj);

/** The application's open top-level forms (menus and other popups left out). */
QList<QWidget *> OpenForms();

} // namespace quarrow
