#pragma once

#include "lngtemplate.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace quarrow {

class LngDocument;

/**
 * Translates forms at run time from a language file and writes template language files from
 * forms. Forms are designed in English; TranslateForm applies, in this order, the text lookup
 * ("LngCaptions"), the component entries ("LngControls") and the form entries ("Translations").
 * The language file is read anew on every call.
 *
 * Texts the translator wrote itself are remembered with their source text, so a later
 * TranslateForm in another language starts from the source text again; a text that the
 * program changed in between is taken as it now stands.
 */
class TLangChanger : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LangFile READ LangFile WRITE SetLangFileProperty DESIGNABLE false)
    Q_PROPERTY(QString Separator READ Separator WRITE SetSeparator DESIGNABLE false)
    Q_PROPERTY(QString LngPostfix READ LngPostfix WRITE SetLngPostfix DESIGNABLE false)
    Q_PROPERTY(QStringList ExcludeProperties READ ExcludeProperties WRITE SetExcludeProperties
                   DESIGNABLE false)

public:
    /** Creates the translator owned by owner (normally the main window). */
    explicit TLangChanger(QObject *owner = nullptr);
    ~TLangChanger() override;

    /** Full path of the current language file. */
    QString LangFile() const { return m_langFile; }

    /**
     * Makes fileName (trimmed) the language file and normalises the file (see
     * NormalizeLangFile). Does nothing when fileName equals the current file exactly. Returns
     * false with a message in error when the normalised file cannot be written; the new name
     * is kept all the same.
     */
    bool SetLangFile(const QString &fileName, QString *error = nullptr);

    /** Translates form and its components; with nullptr every open form. */
    void TranslateForm(QWidget *form);

    /** Translates one message text (see LngTranslateMessage). */
    QString TranslateMessage(const QString &userMessage) const;

    /** Replaces lines by the keys of a section of the language file (see LngTranslateStrings). */
    void TranslateStrings(QStringList &lines, const QString &section) const;

    /** Writes the template entries of form and of each of its components. */
    void SaveProperties(QWidget *form, TSaveKindProperties saveKind);

    /**
     * Writes the template entries of one object into the template file. Returns false with a
     * message in error when the template file cannot be written.
     */
    bool SaveObject(QObject *object, const QString &objectName, TSaveKindProperties saveKind,
                    QString *error = nullptr);

    /** Separator between the items of a list value; default ",". */
    QString Separator() const { return m_separator; }
    /** Sets the separator; a value empty after trimming restores ",". */
    void SetSeparator(const QString &value);

    /** Name ending of components whose texts go to "LngControls"; default "_lng". */
    QString LngPostfix() const { return m_lngPostfix; }
    /** Sets the name ending; a value empty after trimming restores "_lng". */
    void SetLngPostfix(const QString &value);

    /** Names of properties that SaveObject never writes (compared without regard to case). */
    QStringList ExcludeProperties() const { return m_excludeProperties; }
    /** Copies the list of excluded property names. */
    void SetExcludeProperties(const QStringList &value) { m_excludeProperties = value; }

    /** The template file written by SaveObject; default "Native.lng" beside the executable. */
    QString TemplateFile() const;
    /** Points SaveObject at another template file (an empty path restores the default). */
    void SetTemplateFile(const QString &path) { m_templateFile = path; }

    /** The form that the current SaveProperties call is saving. */
    QPointer<QWidget> SavedForm;

    /**
     * Makes this translator the one behind quarrow::TranslateMessage() and translateDialog().
     * The last one made active wins; destroying it leaves no active translator.
     */
    void MakeActive();

    /** The active translator, or nullptr. */
    static TLangChanger *Active();

private:
    struct Memo
    {
        QString source;
        QString applied;
    };

    void SetLangFileProperty(const QString &fileName) { SetLangFile(fileName); }
    TemplateOptions templateOptions(TSaveKindProperties saveKind) const;
    void restoreSources(const QList<QObject *> &objects);
    void remember(QObject *obj, const QString &property, const QString &before,
                  const QString &after);
    void translateTexts(QWidget *form, const LngDocument &doc);
    void applyEntries(const QList<QWidget *> &forms, const LngDocument &doc);

    QString m_langFile;
    QString m_separator = QStringLiteral(",");
    QString m_lngPostfix = QStringLiteral("_lng");
    QStringList m_excludeProperties = {QStringLiteral("Category"), QStringLiteral("DefaultExt")};
    QString m_templateFile;
    QHash<QObject *, QHash<QString, Memo>> m_memos;
};

} // namespace quarrow
