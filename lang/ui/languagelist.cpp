/*
 * Links the language files on disk to the language list and to the translator. FillLanguageList
 * stores each file's base name as item data, and ApplySelectedLanguage turns the selected name
 * back into a path, hands it to the translator, sets the locale for numbers and then has the
 * window and column captions translated. The names double as QLocale::Language keys, through which
 * knownLocale supplies locales and native names.
 */
#include "languagelist.h"

#include "flags.h"
#include "langchanger.h"
#include "translatemessage.h"

#include <optional>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPixmap>

namespace quarrow {

namespace {

// Dynamic properties on the view that remember captions between calls. The leading "_" keeps them
// out of PublishedProperties, so they are not treated as translatable texts.
constexpr char kHeaderSource[] = "_lngHeaderSource";
constexpr char kHeaderApplied[] = "_lngHeaderApplied";

QIcon flagIcon(int index)
{
    const QImage image = FlagImage(index);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The language of an item; a list filled by hand has its names as texts only.
QString languageAt(const QComboBox *combo, int index)
{
    const QVariant name = combo->itemData(index);
    return name.isValid() ? name.toString() : combo->itemText(index);
}

int findLanguage(const QComboBox *combo, const QString &language)
{
    for (int i = 0; i < combo->count(); ++i)
        if (languageAt(combo, i) == language)
            return i;
    return -1;
}

// The name must equal a QLocale::Language key, such as "German". "C" and "AnyLanguage" are keys
// too but name no language, so they are refused.
std::optional<QLocale> knownLocale(const QString &language)
{
    bool ok = false;
    const int value =
        QMetaEnum::fromType<QLocale::Language>().keyToValue(language.toLatin1().constData(), &ok);
    if (!ok || value == QLocale::C || value == QLocale::AnyLanguage)
        return std::nullopt;
    const QLocale locale{QLocale::Language(value)};
    // QLocale falls back to another locale when it has no data for the language asked for;
    // comparing the languages detects that.
    if (locale.language() != value)
        return std::nullopt;
    return locale;
}

} // namespace

QLocale LanguageLocale(const QString &language)
{
    return knownLocale(language).value_or(QLocale(QLocale::English));
}

QString NativeLanguageName(const QString &language)
{
    const std::optional<QLocale> locale = knownLocale(language);
    // English has no name of its own apart from its countries' ("American English").
    const QString native =
        locale && locale->language() != QLocale::English ? locale->nativeLanguageName() : QString();
    // An unknown name also arrives here with an empty text, so the dereference below is reached
    // only with a locale.
    if (native.isEmpty())
        return language;
    return locale->toUpper(native.left(1)) + native.mid(1);
}

QString LanguageFolder()
{
    // An installed program finds its languages in its data folder, which lies at a fixed
    // place relative to the executable; a build tree or a copied folder keeps them beside it.
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QString installed = QDir(exeFolder).filePath(QStringLiteral(QUARROW_INSTALLED_LANGUAGES));
    return QFileInfo(installed).isDir() ? QDir::cleanPath(installed) : exeFolder;
}

QString LanguageFilePath(const QString &language)
{
    return QDir(LanguageFolder()).filePath(language + QStringLiteral(".lng"));
}

void FillLanguageList(QComboBox *combo, const QString &folder)
{
    QDir dir(folder);
    dir.setNameFilters({QStringLiteral("*.lng")});
    // Matching the case exactly fits LanguageFilePath, which appends a lower-case ".lng" to the
    // stored name. Hidden files are listed too.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    combo->setIconSize(QSize(kFlagWidth, kFlagHeight));
    // Items are appended; entries already in combo stay.
    for (const QFileInfo &info : dir.entryInfoList()) {
        const QString name = info.completeBaseName();
        combo->addItem(flagIcon(FlagIndex(name)), NativeLanguageName(name), name);
    }
}

void SelectStartLanguage(QComboBox *combo, const QString &language)
{
    if (combo->count() == 0)
        return;
    int index = findLanguage(combo, language);
    // findLanguage returns -1 when "English" is absent as well, and max turns that into 0, the
    // first item.
    if (index < 0)
        index = std::max(0, findLanguage(combo, QStringLiteral("English")));
    combo->setCurrentIndex(index);
}

bool ApplySelectedLanguage(const LanguageTargets &targets, QString &language)
{
    if (!targets.combo || targets.combo->count() == 0 || !targets.changer)
        return true;
    // Written before the file is tried, so the caller's variable holds the new name even when
    // false is returned.
    language = languageAt(targets.combo, targets.combo->currentIndex());
    QString error;
    // Must come before the translations, because the translator reads its current file anew on
    // each call.
    if (!targets.changer->SetLangFile(LanguageFilePath(language), &error)) {
        QMessageBox::critical(targets.mainWindow, QCoreApplication::applicationName(), error);
        return false;
    }
    SetMessageLocale(LanguageLocale(language));
    targets.changer->TranslateForm(targets.mainWindow);
    for (QAbstractItemView *view : targets.columnViews)
        TranslateColumnCaptions(view, *targets.changer);
    return true;
}

void TranslateColumnCaptions(QAbstractItemView *view, const TLangChanger &changer)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    QStringList sources = view->property(kHeaderSource).toStringList();
    QStringList applied = view->property(kHeaderApplied).toStringList();
    const int columns = model->columnCount();
    sources.resize(columns);
    applied.resize(columns);
    for (int i = 0; i < columns; ++i) {
        const QString current = model->headerData(i, Qt::Horizontal).toString();
        // With source "Size" shown as "Größe", the next call finds the caption equal to applied
        // and looks up "Size" again. If the program has since set "Date", the caption differs and
        // "Date" becomes the new source. On the first call both lists are empty, so the current
        // caption is taken.
        if (current != applied[i] || sources[i].isEmpty())
            sources[i] = current;
        applied[i] = changer.TranslateMessage(sources[i]);
        model->setHeaderData(i, Qt::Horizontal, applied[i]);
    }
    view->setProperty(kHeaderSource, sources);
    view->setProperty(kHeaderApplied, applied);
}

// Without an active translator the dialog keeps its texts.
void translateDialog(QWidget *dialog)
{
    if (TLangChanger *changer = TLangChanger::Active())
        changer->TranslateForm(dialog);
}

} // namespace quarrow
