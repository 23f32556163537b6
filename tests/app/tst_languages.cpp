// Every shipped language must translate every text a user can see on every form, and every
// message the program passes through TranslateMessage, so a new dialog or message cannot ship
// untranslated.
#include "appsettings.h"
#include "captionbridge.h"
#include "langchanger.h"
#include "lngdocument.h"
#include "lngreflect.h"
#include "lngtext.h"
#include "productinfo.h"
#include "templateforms.h"
#include "tquarrow_form1.h"

#include <memory>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTest>

using namespace quarrow;

namespace {

// Each name is both a row of the two tests and the base name of a file, "German" standing for
// German.lng. A language added here is checked by both tests.
const QStringList kShippedLanguages = {"English", "German", "French", "Spanish", "Russian"};

/**
 * Texts that read the same in every language (the product name, the maker's notice, the
 * addresses, the hidden tool), designed placeholders that the program always replaces before
 * showing, and texts without words (numbers, "<<", the progress bar's "%p%").
 */
bool isUntranslatable(const QString &text)
{
    static const QStringList same = {QStringLiteral("Quarrow"),
                                     QStringLiteral("Quarrow " QUARROW_VERSION),
                                     QStringLiteral("LNG"),
                                     QStringLiteral("MyMessageDlg"),
                                     QStringLiteral("Label"),
                                     MakerNoticeFor(QDate::currentDate()),
                                     QString::fromLatin1(kProductWebPage),
                                     QString::fromLatin1(kSupportAddress)};
    // Without this the "p" of "%p%" would count as a word; with "%p" removed only "%" is left,
    // which has no letter.
    static const QRegularExpression placeholders(QStringLiteral("%[pvm]"));
    const QString words = QString(text).remove(placeholders);
    // An empty text has no letters either, so it counts as untranslatable and callers need no
    // check of their own for it.
    return same.contains(text) ||
           std::none_of(words.begin(), words.end(), [](QChar c) { return c.isLetter(); });
}

/** The messages the program shows, besides those found in the sources. */
const QStringList kMessages = {
    "Files",
    "File",
    "Filter Name",
    "Parameters",
    "Description",
    "Confirm",
    "Information",
    "Error saving settings!",
    "Error saving settings! The settings file %1 holds more than %2 keys and values, or a value "
    "of more than %3 bytes, so it was not read and is left unchanged.",
    "No files were added: the images of this folder are in its sub-folders. Tick \"Include "
    "sub-folders\" to add them.",
    "List of Files is empty! Add files in the FILES tab.",
    "List of Filters is empty! Add filters in the FILTERS tab.",
    "Are you sure you want to move these files to selected folder?",
    "Copy files to Folder",
    "Move files to Folder",
    "Save List to file ...",
    "Load the Filters List from the file ...",
    "Save the Filters List to the file ...",
    QStringLiteral("Write to %1 and we'll add requested filter.").arg(kSupportAddress),
};

// Turns the inside of a C++ string literal into the text it stands for, so that it can be looked
// up as a key. A backslash followed by n or r becomes a line feed or carriage return; before any
// other character it is dropped, which turns an escaped quote into a plain one. A backslash at the
// very end stays.
QString unescape(const QString &literal)
{
    QString out;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            out += literal[i];
            continue;
        }
        const QChar next = literal[++i];
        out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

/** The literal texts passed to TranslateMessage anywhere in the program's sources. */
QStringList messagesInSources()
{
    // Matches a call whose first argument is a literal, bare, with a u prefix or in one of two Qt
    // wrappers. The captured part steps over a backslash together with the character after it, so
    // an escaped quote does not end the text. Messages passed in a variable are not found this way
    // and belong in kMessages.
    static const QRegularExpression call(
        QStringLiteral("TranslateMessage\\(\\s*(?:QStringLiteral\\(|QLatin1String\\(|u)?"
                       "\"((?:[^\"\\\\]|\\\\.)*)\""));
    QStringList found;
    const QDir root(QStringLiteral(QUARROW_SOURCE_DIR));
    QDirIterator it(root.path(), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = root.relativeFilePath(file);
        // The tests contain the searched call in their own strings, and build folders can hold
        // generated or copied sources. The prefix also covers names such as "build-debug".
        if (relative.startsWith(QLatin1String("tests/")) ||
            relative.startsWith(QLatin1String("build")))
            continue;
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(source.readAll());
        for (auto m = call.globalMatch(text); m.hasNext();)
            found << unescape(m.next().captured(1));
    }
    return found;
}

// One visible text and where it sits. Form, component and property make up the keys that covered()
// looks for, and the text itself is the last resort.
struct FormText
{
    QString form;
    QString component; ///< empty for the form itself
    QString property;
    QString text;
    bool menuItem = false;
};

// Collects the texts of the form and its components that need a translation, passing over the
// language changer, whose properties are not checked. The form itself is recorded with an empty
// component name.
QList<FormText> textsOf(QWidget *form)
{
    // Runs before the components and properties are read, so that the captions it exposes are
    // among the texts.
    ExposeCompositeCaptions(form);
    QList<FormText> texts;
    QList<QObject *> objects{form};
    objects += Components(form);
    for (QObject *obj : objects) {
        if (qobject_cast<TLangChanger *>(obj))
            continue;
        for (const PublishedProperty &p : PublishedProperties(obj)) {
            const QString text = TrimText(obj->property(p.name.toLatin1()).toString());
            if (p.kind != PropertyKind::String || isUntranslatable(text))
                continue;
            // The text is trimmed and freed of line breaks, as messages() does with its keys,
            // because it serves as a key of "LngCaptions".
            texts.append({form->objectName(), obj == form ? QString() : obj->objectName(), p.name,
                          RemoveEnter(text), IsMenuItem(obj)});
        }
    }
    return texts;
}

/** Whether @p key has a translation with words in it: "Files=" would blank the label. */
bool translates(const LngDocument &doc, const QString &section, const QString &key)
{
    const std::optional<QString> value = doc.Find(section, key);
    return value && !TrimText(*value).isEmpty();
}

// Tries the keys from the most exact to the most general. For the property Caption of Label1 on
// form F these are "F.Label1.Caption" in "Translations", "Label1.Caption" in "LngControls", then
// the text itself in "LngCaptions". For the form's own caption the first two shrink to "F.Caption"
// and "Caption".
bool covered(const LngDocument &doc, const FormText &t)
{
    const QString path = (t.component.isEmpty() ? QString() : t.component + u'.') + t.property;
    if (translates(doc, "Translations", t.form + u'.' + path) ||
        translates(doc, "LngControls", path))
        return true;
    if (translates(doc, "LngCaptions", t.text))
        return true;
    // Only a menu item may also match without its mnemonic mark, "&Open" by the key "Open"; other
    // controls need the text with the mark.
    return t.menuItem && translates(doc, "LngCaptions", QString(t.text).remove(u'&'));
}

QString languageFile(const QString &language)
{
    return QDir(QStringLiteral(QUARROW_LANGUAGE_DIR)).filePath(language + ".lng");
}

} // namespace

class TestLanguages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formTexts_data();
    void formTexts();
    void messages_data();
    void messages();
};

void TestLanguages::formTexts_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &language : kShippedLanguages)
        QTest::newRow(qPrintable(language)) << language;
}

void TestLanguages::formTexts()
{
    QFETCH(QString, language);
    // Checked before loading, so that a missing file is reported by its path and not as a long
    // list of untranslated texts.
    QVERIFY2(QFile::exists(languageFile(language)), qPrintable(languageFile(language)));
    const LngDocument doc = LngDocument::Load(languageFile(language));
    TQuarrow_Form1 window;
    QList<FormText> texts = textsOf(&window);
    for (const FormFactory &create : DialogForms(window.settings())) {
        // The window is the parent, yet the pointer may own the dialog: a deleted QObject removes
        // itself from its parent, so it is not deleted twice.
        std::unique_ptr<QWidget> form(create(&window));
        texts += textsOf(form.get());
    }
    QStringList missing;
    // All gaps are gathered before the test fails, so one run lists everything a translator has to
    // add.
    for (const FormText &t : texts) {
        if (!covered(doc, t))
            missing << QStringLiteral("%1.%2.%3: %4").arg(t.form, t.component, t.property, t.text);
    }
    // Guards against an empty pass: with no texts collected, nothing could be missing.
    QVERIFY2(texts.size() > 20, "the forms show hardly any text: are they built?");
    for (const QString &line : missing)
        qWarning().noquote() << "untranslated:" << line;
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 untranslated texts, listed above").arg(missing.size())));
}

void TestLanguages::messages_data()
{
    // Uses the same column and rows, so both tests cover the same languages.
    formTexts_data();
}

void TestLanguages::messages()
{
    QFETCH(QString, language);
    const LngDocument doc = LngDocument::Load(languageFile(language));
    const QStringList inSources = messagesInSources();
    // A scan of the wrong folder would find nothing and pass; this message is only in the code.
    QVERIFY2(inSources.contains("Unable to create directory"),
             "the source scan did not find a message the folder dialog shows");
    QStringList all = kMessages + inSources;
    // A message used in several places, or both listed above and found in the sources, is reported
    // once.
    all.removeDuplicates();
    QStringList missing;
    for (const QString &message : all) {
        // Line breaks are taken out before the lookup, so a message of several lines is found
        // under a key written on one line.
        const QString key = RemoveEnter(TrimText(message));
        // A message may be translated in either section, so a text that is also a caption need not
        // be entered twice.
        if (!isUntranslatable(key) && !translates(doc, "Messages", key) &&
            !translates(doc, "LngCaptions", key))
            missing << key;
    }
    for (const QString &line : missing)
        qWarning().noquote() << "untranslated message:" << line;
    QVERIFY2(
        missing.isEmpty(),
        qPrintable(QStringLiteral("%1 untranslated messages, listed above").arg(missing.size())));
}

// The forms are widgets, which need the QApplication this macro creates.
QTEST_MAIN(TestLanguages)
#include "tst_languages.moc"
