#pragma once

#include <QList>
#include <QLocale>
#include <QString>

class QAbstractItemView;
class QComboBox;
class QWidget;

namespace quarrow {

class TLangChanger;

/**
 * The folder of the language files: the installed program's language folder (share/quarrow/
 * languages beside its bin folder) when it exists, else the folder of the running executable.
 */
QString LanguageFolder();

/** The language file of a language: LanguageFolder() + language + ".lng". */
QString LanguageFilePath(const QString &language);

/**
 * The locale of a language named as its file is ("German"): the one whose numbers its people
 * read; English for a name that is no language.
 */
QLocale LanguageLocale(const QString &language);

/**
 * A language named as its file is, in its own words ("German": "Deutsch"); the name itself
 * when it is no language the locale data knows.
 */
QString NativeLanguageName(const QString &language);

/**
 * Fills combo with one item per "*.lng" file of folder (name order): the item's data is the
 * file name without extension, its text that language's name in its own words
 * (NativeLanguageName) and its icon its flag, if it has one.
 */
void FillLanguageList(QComboBox *combo, const QString &folder = LanguageFolder());

/**
 * Selects the start language in combo: the item of language, matched exactly; failing that,
 * "English" if present, else the first item. Does not apply it.
 */
void SelectStartLanguage(QComboBox *combo, const QString &language);

/** What a language change acts on. */
struct LanguageTargets
{
    QComboBox *combo = nullptr;             ///< the language list
    TLangChanger *changer = nullptr;        ///< the main window's translator
    QWidget *mainWindow = nullptr;          ///< translated with TranslateForm
    QList<QAbstractItemView *> columnViews; ///< views whose column captions are translated
};

/**
 * Applies the language selected in the combo: stores its name in language, points the
 * translator at its file and the numbers at its locale (MessageLocale), translates the main
 * window and the column captions. An empty list does nothing. Returns false (after showing the
 * error) when the language file cannot be normalised.
 */
bool ApplySelectedLanguage(const LanguageTargets &targets, QString &language);

/**
 * Passes each horizontal header caption of view through the translator's message lookup.
 * A caption the translator set itself is looked up by its source text again.
 */
void TranslateColumnCaptions(QAbstractItemView *view, const TLangChanger &changer);

/**
 * Translates a freshly created dialog with the main window's translator and the current
 * language file; call it before filling the dialog from the settings.
 */
void translateDialog(QWidget *dialog);

} // namespace quarrow
