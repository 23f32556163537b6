/*
 * Ties a condition and a height to their remembered settings and builds the height row from the
 * controls' present values.
 */
#include "tformheight.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformheight.h"

namespace quarrow {

TFormHeight::TFormHeight(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormHeight>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::Height1Cond);
    // HeightCond holds the number of pixels despite its name; the condition is in Height1Cond.
    bindNumber(ui->EditHeightCond, &AppSettings::HeightCond);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormHeight::~TFormHeight() = default;

FilterEntry TFormHeight::filterEntry() const
{
    return HeightRow(ui->ComboBoxCond->currentIndex(), ui->EditHeightCond->value());
}

} // namespace quarrow
