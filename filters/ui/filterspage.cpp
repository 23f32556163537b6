/*
 * Sets up the filter page and hands its list controls to a FilterListPanel, which does the work on
 * the rows. The page itself shows the panel's messages, passes START on as a signal and ties the
 * default check box to FiltersListDefault in the settings.
 */
#include "filterspage.h"

#include "appsettings.h"
#include "filterlistpanel.h"
#include "plainmessage.h"
#include "ui_filterspage.h"
#include "viewsetup.h"

namespace quarrow {

FiltersPage::FiltersPage(FilterListModel &rows, AppSettings &settings, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FiltersPage>()), m_settings(settings)
{
    ui->setupUi(this);
    QFont bold = ui->StartBtn->font();
    bold.setBold(true);
    ui->StartBtn->setFont(bold);
    SetUpReportView(ui->ListViewFilters);

    FilterListControls c;
    c.ListViewFilters = ui->ListViewFilters;
    c.AddFilterBtn = ui->AddFilterBtn;
    c.ButtonEdit = ui->ButtonEdit;
    c.RemoveFilters = ui->RemoveFilters;
    c.ClearFilters = ui->ClearFilters;
    c.ButtonUp = ui->ButtonUp;
    c.ButtonDown = ui->ButtonDown;
    c.ImportFiltersBtn = ui->ImportFiltersBtn;
    c.ExportFiltersBtn = ui->ExportFiltersBtn;
    // A child of the page, so no explicit delete is needed.
    m_panel = new FilterListPanel(c, rows, settings, this);
    connect(m_panel, &FilterListPanel::noticeRequested, this,
            [this](const QString &text) { ShowPlainMessage(window(), text); });
    connect(m_panel, &FilterListPanel::errorRequested, this,
            [this](const QString &text) { ShowErrorBox(window(), text); });

    connect(ui->StartBtn, &QAbstractButton::clicked, this, &FiltersPage::startRequested);
    // Connected to clicked and not toggled: setChecked() in showStoredDefault() does not emit
    // clicked, so showing the stored value never writes it back.
    connect(ui->JvCheckBoxDefault, &QCheckBox::clicked, this,
            [this](bool checked) { m_settings.FiltersListDefault = checked; });
    showStoredDefault();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it.
FiltersPage::~FiltersPage() = default;

void FiltersPage::setStartEnabled(bool enabled)
{
    ui->StartBtn->setEnabled(enabled);
}

void FiltersPage::showStoredDefault()
{
    ui->JvCheckBoxDefault->setChecked(m_settings.FiltersListDefault);
}

} // namespace quarrow
