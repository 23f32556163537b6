/*
 * Ties one condition and two sizes to their remembered settings and builds a single row from all
 * three controls.
 */
#include "tformwidthheight.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformwidthheight.h"

namespace quarrow {

TFormWidthHeight::TFormWidthHeight(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormWidthHeight>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::WidthHeightCond);
    // TFormWidth and TFormHeight bind these same two numbers, so a width of 1920 stored here shows
    // there as well. The condition has its own setting and stays separate.
    bindNumber(ui->EditWidthCond, &AppSettings::WidthCond);
    bindNumber(ui->EditHeightCond, &AppSettings::HeightCond);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormWidthHeight::~TFormWidthHeight() = default;

FilterEntry TFormWidthHeight::filterEntry() const
{
    return WidthHeightRow(ui->ComboBoxCond->currentIndex(), ui->EditWidthCond->value(),
                          ui->EditHeightCond->value());
}

} // namespace quarrow
