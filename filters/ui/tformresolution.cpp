/*
 * Ties a condition and a resolution to their remembered settings and builds the resolution row
 * from the controls.
 */
#include "tformresolution.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformresolution.h"

namespace quarrow {

TFormResolution::TFormResolution(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormResolution>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::ResolutCond);
    bindNumber(ui->EditResolutVal, &AppSettings::ResolutVal);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

// Defaulted here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
TFormResolution::~TFormResolution() = default;

FilterEntry TFormResolution::filterEntry() const
{
    return ResolutionRow(ui->ComboBoxCond->currentIndex(), ui->EditResolutVal->value());
}

} // namespace quarrow
