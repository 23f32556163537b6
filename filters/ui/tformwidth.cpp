/*
 * Ties a condition and a width to their remembered settings and builds the width row from the
 * controls' present values.
 */
#include "tformwidth.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformwidth.h"

namespace quarrow {

TFormWidth::TFormWidth(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormWidth>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::Width1Cond);
    // WidthCond holds the number of pixels despite its name; the condition is in Width1Cond.
    bindNumber(ui->EditWidthCond, &AppSettings::WidthCond);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormWidth::~TFormWidth() = default;

FilterEntry TFormWidth::filterEntry() const
{
    return WidthRow(ui->ComboBoxCond->currentIndex(), ui->EditWidthCond->value());
}

} // namespace quarrow
