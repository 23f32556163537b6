/*
 * Copies the program's settings into the form's controls and, on OK, back into the same
 * AppSettings object, which is held by reference and so has to outlive the dialog. Cancelling
 * leaves the settings untouched, but the button that forgets remembered properties works at once
 * on the default index file, and Cancel does not bring them back.
 */
#include "tformsettings.h"

#include "appsettings.h"
#include "indexfile.h"
#include "translatemessage.h"
#include "ui_tformsettings.h"

#include <QLocale>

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
    connect(ui->BtnForgetProperties, &QPushButton::clicked, this,
            &TFormSettings::BtnForgetPropertiesClick);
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
    ui->CheckBoxRememberProperties->setChecked(m_settings.RememberProperties);
    showIndexSize();
    // The entries have to be in place first, because the stored index is checked against their
    // count.
    ui->FilterComboBox1->SetFilter(m_filterText);
    const int index = m_settings.DragDropFilterIndex;
    // An index past the end selects nothing: with 5 entries, 4 picks the last one and 5 becomes
    // -1.
    ui->FilterComboBox1->setCurrentIndex(index < ui->FilterComboBox1->count() ? index : -1);
}

void TFormSettings::BtnOkClick()
{
    m_settings.ConfCompleted = ui->CheckBoxConfCompleted->isChecked();
    m_settings.SizesAsShown = ui->CheckBoxSizesAsShown->isChecked();
    m_settings.RememberProperties = ui->CheckBoxRememberProperties->isChecked();
    // The index is taken before Mask(), which selects the last entry when none is selected.
    m_settings.DragDropFilterIndex = ui->FilterComboBox1->currentIndex();
    m_settings.DragDropFilter = ui->FilterComboBox1->Mask();
    accept();
}

// Forgetting is done at once, not on OK: it is an act on the cache, not a setting.
void TFormSettings::BtnForgetPropertiesClick()
{
    index::ForgetIndexFile(index::DefaultIndexFile());
    // The size is read again so that the button's caption and enabled state follow what the file
    // holds now.
    showIndexSize();
}

void TFormSettings::showIndexSize()
{
    const std::uint64_t size = index::IndexFileSize(index::DefaultIndexFile());
    ui->BtnForgetProperties->setText(
        TranslateMessage(QStringLiteral("Forget remembered properties (%1)"))
            .arg(QLocale().formattedDataSize(qint64(size))));
    // A size of 0 leaves nothing to forget, so the button is disabled.
    ui->BtnForgetProperties->setEnabled(size > 0);
}

} // namespace quarrow
