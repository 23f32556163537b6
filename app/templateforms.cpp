/*
 * Lists a factory for each dialog and uses that list to save the texts of the forms. The main
 * window is saved first; then each dialog is created, saved and destroyed before the next one is
 * built.
 */
#include "templateforms.h"

#include "filterdialog.h"
#include "filterdialogs.h"
#include "langchanger.h"
#include "tformabout.h"
#include "tformbrowsefolder.h"
#include "tformbrowsefolder2.h"
#include "tformbrowsefolderold.h"
#include "tformcustomfilter.h"
#include "tformmymessagedlg.h"
#include "tformsettings.h"

#include <memory>
#include <QWidget>

namespace quarrow {

QList<FormFactory> DialogForms(AppSettings &settings)
{
    // The factories hold this pointer, not a copy of the settings, so the record must outlive the
    // returned list.
    AppSettings *s = &settings;
    QList<FormFactory> forms{
        [s](QWidget *owner) -> QWidget * { return new TFormBrowseFolder(*s, owner); },
        [s](QWidget *owner) -> QWidget * { return new TFormBrowseFolder2(*s, owner); },
        [s](QWidget *owner) -> QWidget * { return new TFormBrowseFolderOld(*s, owner); },
        [](QWidget *owner) -> QWidget * { return new TFormCustomFilter(owner); },
        [](QWidget *owner) -> QWidget * {
            return new TFormAbout(QStringLiteral(QUARROW_VERSION), owner);
        },
        // The drag-and-drop entries are filled in when the dialog is shown, never here.
        [s](QWidget *owner) -> QWidget * { return new TFormSettings(*s, QString(), owner); },
        [](QWidget *owner) -> QWidget * { return new TFormMyMessageDlg(owner); },
    };
    // The filter dialogs follow the fixed forms, one per kind; kind is captured by value because
    // the loop variable is gone when the factory runs.
    for (FilterKind kind : MenuFilterKinds())
        forms.append(
            [s, kind](QWidget *owner) -> QWidget * { return CreateFilterDialog(kind, *s, owner); });
    return forms;
}

void WriteLanguageTemplate(TLangChanger &changer, QWidget *mainWindow, AppSettings &settings)
{
    changer.SaveProperties(mainWindow, skStringProperties);
    for (const FormFactory &create : DialogForms(settings)) {
        std::unique_ptr<QWidget> form(create(mainWindow));
        changer.SaveProperties(form.get(), skStringProperties);
    }
}

} // namespace quarrow
