/*
 * Applies a language file to widgets and writes template entries from them. TranslateForm first
 * puts remembered source texts back, then runs the text lookup, then the component and form
 * entries, so a specific entry overrides a general lookup. Both steps report their writes to
 * remember(), whose memos the next run needs to find the source texts again. Saving loads the
 * template document, adds entries to it and writes it back. One translator at a time can be active
 * and serve the program-wide TranslateMessage.
 */
#include "langchanger.h"

#include "captionbridge.h"
#include "lngapply.h"
#include "lngdocument.h"
#include "lngmessage.h"
#include "lngnormalize.h"
#include "lngreflect.h"
#include "lngtext.h"
#include "translatemessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace quarrow {

namespace {

const QString kLngControls = QStringLiteral("LngControls");
const QString kTranslations = QStringLiteral("Translations");
const QString kErrorValue = QStringLiteral("<-- Error -->");

QPointer<TLangChanger> &activeChanger()
{
    // The QPointer turns null when the translator is destroyed, so Active() cannot return a
    // dangling pointer.
    static QPointer<TLangChanger> active;
    return active;
}

bool isCommentKey(const QString &key)
{
    return TrimText(key).startsWith(u'#');
}

QList<QObject *> formAndComponents(QWidget *form)
{
    QList<QObject *> objects{form};
    objects += Components(form);
    return objects;
}

} // namespace

TLangChanger::TLangChanger(QObject *owner) : QObject(owner) {}
TLangChanger::~TLangChanger()
{
    // Destroying a translator that is not the active one must leave the installed function in
    // place.
    if (activeChanger() == this)
        SetMessageTranslator({});
}

bool TLangChanger::SetLangFile(const QString &fileName, QString *error)
{
    if (fileName == m_langFile)
        return true;
    // The name is stored before the file is checked, so a missing file is accepted here and
    // TranslateForm then does nothing.
    m_langFile = TrimText(fileName);
    if (!QFileInfo::exists(m_langFile))
        return true;
    return NormalizeLangFile(m_langFile, error);
}

void TLangChanger::TranslateForm(QWidget *form)
{
    // A missing file changes nothing, not even texts translated from an earlier file.
    if (m_langFile.isEmpty() || !QFileInfo::exists(m_langFile))
        return;
    const LngDocument doc = LngDocument::Load(m_langFile);
    const QList<QWidget *> forms = form ? QList<QWidget *>{form} : OpenForms();
    for (QWidget *f : forms) {
        // The page captions must exist as properties before the lookup and the entries can reach
        // them.
        ExposeCompositeCaptions(f);
        restoreSources(formAndComponents(f));
    }
    for (QWidget *f : forms)
        translateTexts(f, doc);
    applyEntries(forms, doc);
}

void TLangChanger::translateTexts(QWidget *form, const LngDocument &doc)
{
    const auto observer = [this](QObject *obj, const QString &prop, const QString &before,
                                 const QString &after) { remember(obj, prop, before, after); };
    for (QObject *obj : formAndComponents(form)) {
        if (!IsWebBrowser(obj))
            TranslateObjLngProperties(obj, doc, IsMenuItem(obj), observer);
    }
}

void TLangChanger::applyEntries(const QList<QWidget *> &forms, const LngDocument &doc)
{
    const auto observer = [this](QObject *obj, const QString &prop, const QString &before,
                                 const QString &after) { remember(obj, prop, before, after); };
    // Built once per form and used by both loops below; indexes[i] belongs to forms[i].
    QList<ComponentIndex> indexes;
    for (QWidget *f : forms)
        indexes.append(ComponentIndex(f));
    for (const LngEntry &entry : doc.Entries(kLngControls)) {
        if (isCommentKey(entry.key))
            continue;
        for (qsizetype i = 0; i < forms.size(); ++i)
            ChangeProperty(forms[i], indexes[i], entry.key, RestoreEnter(entry.value), m_separator,
                           observer);
    }
    for (const LngEntry &entry : doc.Entries(kTranslations)) {
        const qsizetype dot = entry.key.indexOf(u'.');
        if (isCommentKey(entry.key) || dot < 0)
            continue;
        // Only the first dot splits the key: "Main.btnOk.Caption" applies "btnOk.Caption" to forms
        // whose class name is "TMain" in any letter case.
        const QString className = QStringLiteral("T") + entry.key.left(dot);
        for (qsizetype i = 0; i < forms.size(); ++i) {
            if (ClassNameOf(forms[i]).toUpper() == className.toUpper())
                ChangeProperty(forms[i], indexes[i], entry.key.mid(dot + 1),
                               RestoreEnter(entry.value), m_separator, observer);
        }
    }
}

void TLangChanger::restoreSources(const QList<QObject *> &objects)
{
    for (QObject *obj : objects) {
        const auto it = m_memos.constFind(obj);
        if (it == m_memos.constEnd())
            continue;
        for (auto memo = it->constBegin(); memo != it->constEnd(); ++memo) {
            const QByteArray name = memo.key().toLatin1();
            // A text that still equals the applied one goes back to its source: "Ouvrir" becomes
            // "Open" again. If the program has since set "Save", that stays and counts as the new
            // source.
            if (obj->property(name.constData()).toString() == memo->applied)
                obj->setProperty(name.constData(), memo->source);
        }
        // The memos go even when nothing was restored, so the next write records a fresh source.
        // This also ends the use of the iterator.
        m_memos.remove(obj);
    }
}

void TLangChanger::remember(QObject *obj, const QString &property, const QString &before,
                            const QString &after)
{
    // The key is a bare address, which a later object could reuse, so the memos must go when the
    // object is destroyed.
    if (!m_memos.contains(obj))
        connect(obj, &QObject::destroyed, this, [this, obj] { m_memos.remove(obj); });
    QHash<QString, Memo> &memos = m_memos[obj];
    auto it = memos.find(property);
    // Only the first write sets the source. If the lookup turns "Open" into "Ouvrir" and an entry
    // then writes "Ouvrir un fichier", the memo holds "Open" and "Ouvrir un fichier".
    if (it == memos.end())
        memos.insert(property, {before, after});
    else
        it->applied = after;
}

QString TLangChanger::TranslateMessage(const QString &userMessage) const
{
    return LngTranslateMessage(m_langFile, userMessage);
}

void TLangChanger::TranslateStrings(QStringList &lines, const QString &section) const
{
    LngTranslateStrings(m_langFile, lines, section);
}

void TLangChanger::SaveProperties(QWidget *form, TSaveKindProperties saveKind)
{
    // Must be set before templateOptions() runs, which collects the form's components from it.
    SavedForm = form;
    if (!form)
        return;
    ExposeCompositeCaptions(form);
    // One read and one write of the template for the whole form, not one per component.
    const QString formName = form->objectName();
    const TemplateOptions options = templateOptions(saveKind);
    LngDocument doc = LngDocument::Load(TemplateFile());
    SaveObjectInto(doc, form, formName, options);
    for (QObject *component : Components(form)) {
        if (!IsWebBrowser(component))
            SaveObjectInto(doc, component, formName + u'.' + component->objectName(), options);
    }
    doc.Save(TemplateFile());
}

bool TLangChanger::SaveObject(QObject *object, const QString &objectName,
                              TSaveKindProperties saveKind, QString *error)
{
    LngDocument doc = LngDocument::Load(TemplateFile());
    SaveObjectInto(doc, object, objectName, templateOptions(saveKind));
    return doc.Save(TemplateFile(), error);
}

TemplateOptions TLangChanger::templateOptions(TSaveKindProperties saveKind) const
{
    TemplateOptions options{saveKind, m_lngPostfix, m_excludeProperties, {}};
    // SaveObject comes here too and then gets the form of the last SaveProperties call, as long as
    // that form exists.
    if (SavedForm) {
        options.formComponents.insert(SavedForm);
        for (QObject *component : Components(SavedForm))
            options.formComponents.insert(component);
    }
    return options;
}

void TLangChanger::SetSeparator(const QString &value)
{
    // Trimming serves only the test for blanks; the value is stored as given, so ", " keeps its
    // space.
    if (value != m_separator)
        m_separator = TrimText(value).isEmpty() ? QStringLiteral(",") : value;
}

void TLangChanger::SetLngPostfix(const QString &value)
{
    if (value != m_lngPostfix)
        m_lngPostfix = TrimText(value).isEmpty() ? QStringLiteral("_lng") : value;
}

QString TLangChanger::TemplateFile() const
{
    if (!m_templateFile.isEmpty())
        return m_templateFile;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Native.lng"));
}

void TLangChanger::MakeActive()
{
    activeChanger() = this;
    // The lambda captures nothing and asks for the active translator on each call, so it stays
    // valid when another one takes over.
    SetMessageTranslator([](const QString &text) {
        const TLangChanger *active = activeChanger();
        return active ? active->TranslateMessage(text) : text;
    });
}

TLangChanger *TLangChanger::Active()
{
    return activeChanger();
}

} // namespace quarrow
