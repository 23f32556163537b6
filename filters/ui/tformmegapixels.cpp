/*
 * Shows megapixels with a decimal but stores and filters by whole tenths; tenths() serves both the
 * setting and the row, so the two agree.
 */
#include "tformmegapixels.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformmegapixels.h"

namespace quarrow {

TFormMegapixels::TFormMegapixels(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormMegapixels>())
{
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::MegapixelsCond);
    // Dividing by a double keeps the decimal: 25 shows as 2.5.
    bind([this] { ui->EditMegapixelsVal->setValue(this->settings().MegapixelsVal / 10.0); },
         [this] { this->settings().MegapixelsVal = tenths(); });
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormMegapixels::~TFormMegapixels() = default;

int TFormMegapixels::tenths() const
{
    // 12.3 becomes 123. Rounding matters because a cast would lose a tenth whenever the product
    // fell just below the whole number.
    return qRound(ui->EditMegapixelsVal->value() * 10);
}

FilterEntry TFormMegapixels::filterEntry() const
{
    return MegapixelsRow(ui->ComboBoxCond->currentIndex(), tenths());
}

} // namespace quarrow
