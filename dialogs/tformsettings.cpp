/*
 * Edits the AppSettings it holds by reference. Showing the dialog runs FormShow through m_showOnce
 * to load the controls; BtnOkClick copies them back and accepts, while the other button rejects
 * and leaves the settings untouched.
 */
#include "tformsettings.h"

#include "appsettings.h"
#include "ui_tformsettings.h"

namespace quarrow {

TFormSettings::TFormSettings(AppSettings &settings, const QString &filterText, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormSettings>()), m_settings(settings),
      m_filterText(filterText)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->BtnOk, &QPushButton::clicked, this, &TFormSettings::BtnOkClick);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSettings::~TFormSettings() = default;

void TFormSettings::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_showOnce.run([this] { FormShow(); });
}

void TFormSettings::FormShow()
{
    ui->CheckBoxConfCompleted->setChecked(m_settings.ConfCompleted);
    ui->CheckBoxSizesAsShown->setChecked(m_settings.SizesAsShown);
    // Must come before the index is set, because SetFilter empties the box and ends with no
    // selection.
    ui->FilterComboBox1->SetFilter(m_filterText);
    const int index = m_settings.DragDropFilterIndex;
    // With four entries, index 3 selects the last and 4 becomes -1, no selection. A stored -1
    // passes the test and selects nothing either.
    ui->FilterComboBox1->setCurrentIndex(index < ui->FilterComboBox1->count() ? index : -1);
}

void TFormSettings::BtnOkClick()
{
    m_settings.ConfCompleted = ui->CheckBoxConfCompleted->isChecked();
    m_settings.SizesAsShown = ui->CheckBoxSizesAsShown->isChecked();
    // The index is taken before Mask(), which selects the last entry when none is selected.
    m_settings.DragDropFilterIndex = ui->FilterComboBox1->currentIndex();
    // With no selection in a filled box, -1 is stored beside the last entry's masks, and the next
    // dialog again opens without a selection.
    m_settings.DragDropFilter = ui->FilterComboBox1->Mask();
    accept();
}

} // namespace quarrow
