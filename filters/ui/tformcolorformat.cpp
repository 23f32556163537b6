/*
 * Joins four radio buttons into one group and turns the index of the chosen one into a colour
 * format row.
 */
#include "tformcolorformat.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "ui_tformcolorformat.h"

#include <QButtonGroup>

namespace quarrow {

TFormColorFormat::TFormColorFormat(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormColorFormat>()),
      m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    // The order of this list fixes the stored index: RadioColor32 is 0 and RadioColor1 is 3, so
    // reordering it would change what remembered values mean.
    NumberRadioItems(m_group,
                     {ui->RadioColor32, ui->RadioColor24, ui->RadioColor8, ui->RadioColor1});
    bind([this] { SetRadioItemIndex(m_group, this->settings().ColorFormatCond); },
         [this] { this->settings().ColorFormatCond = RadioItemIndex(m_group); });
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormColorFormat::~TFormColorFormat() = default;

FilterEntry TFormColorFormat::filterEntry() const
{
    return ColorFormatRow(RadioItemIndex(m_group));
}

} // namespace quarrow
