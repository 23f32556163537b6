#pragma once

#include <QList>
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
 * Fills combo with one item per "*.lng" file of folder (name order), the item text being the
 * file name without extension and the item icon its flag, if it has one.
 */
void FillLanguageList(QComboBox *combo, const QString &folder = LanguageFolder());

/**
 * Selects the start language in combo: the item whose text equals language exactly; failing
 * that, "English" if present, else the first item. Does not apply it.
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
 * translator at its file, translates the main window and the column captions. An empty list
 * does nothing. Returns false (after showing the error) when the language file cannot be
 * normalised.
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
