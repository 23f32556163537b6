/*
 * Passes the main window and then each form listed in DialogForms to SaveProperties, creating each
 * form just for that call.
 */
#include "templateforms.h"

#include "langchanger.h"
#include "tformmymessagedlg.h"

#include <memory>
#include <QWidget>

namespace quarrow {

QList<FormFactory> DialogForms(AppSettings &settings)
{
    Q_UNUSED(settings)
    return {
        [](QWidget *owner) -> QWidget * { return new TFormMyMessageDlg(owner); },
    };
}

void WriteLanguageTemplate(TLangChanger &changer, QWidget *mainWindow, AppSettings &settings)
{
    changer.SaveProperties(mainWindow, skStringProperties);
    for (const FormFactory &create : DialogForms(settings)) {
        // The form is deleted at the end of each round. That also takes it off its owner's child
        // list, so it is not deleted twice.
        std::unique_ptr<QWidget> form(create(mainWindow));
        changer.SaveProperties(form.get(), skStringProperties);
    }
}

} // namespace quarrow
