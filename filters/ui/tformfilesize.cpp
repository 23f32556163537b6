/*
 * Ties a condition and a size to their remembered settings and builds the file size row from what
 * the controls show when asked.
 */
#include "tformfilesize.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformfilesize.h"

namespace quarrow {

TFormFileSize::TFormFileSize(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormFileSize>())
{
    // Creates the controls, so it must run before the bindings take their pointers.
    ui->setupUi(this);
    bindCondition(ui->ComboBoxCond, &AppSettings::FileSizeCond);
    bindNumber(ui->EditFileSizeVal, &AppSettings::FileSizeVal);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormFileSize::~TFormFileSize() = default;

FilterEntry TFormFileSize::filterEntry() const
{
    return FileSizeRow(ui->ComboBoxCond->currentIndex(), ui->EditFileSizeVal->value());
}

} // namespace quarrow
