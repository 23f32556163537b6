/*
 * Ties a condition, the two sides of a ratio and a tolerance to their remembered settings, and
 * turns what the controls show into an aspect ratio row. The constructor creates the controls,
 * binds them, narrows their ranges and leaves finishSetUp for last.
 */
#include "tformaspectratio.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "filterkind.h"
#include "ui_tformaspectratio.h"

namespace quarrow {

TFormAspectRatio::TFormAspectRatio(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormAspectRatio>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::AspectCond);
    bindNumber(ui->EditAspectW, &AppSettings::AspectW);
    bindNumber(ui->EditAspectH, &AppSettings::AspectH);
    bindNumber(ui->EditAspectTol, &AppSettings::AspectTol);
    // The row judges files only with values in these ranges.
    const FilterValueRange side = *FilterValueLimits(FilterKind::AspectRatio, 1);
    // Value 1 gives the range used for both sides, value 3 that of the tolerance;
    // FilterValueLimits must have a range for each, as both results are dereferenced directly.
    const FilterValueRange tolerance = *FilterValueLimits(FilterKind::AspectRatio, 3);
    ui->EditAspectW->setRange(side.lowest, side.highest);
    ui->EditAspectH->setRange(side.lowest, side.highest);
    ui->EditAspectTol->setRange(tolerance.lowest, tolerance.highest);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormAspectRatio::~TFormAspectRatio() = default;

FilterEntry TFormAspectRatio::filterEntry() const
{
    return AspectRatioRow(ui->ComboBoxCond->currentIndex(), ui->EditAspectW->value(),
                          ui->EditAspectH->value(), ui->EditAspectTol->value());
}

} // namespace quarrow
