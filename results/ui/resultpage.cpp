/*
 * Builds the result page from its form and connects the parts that work on the shared result
 * model: grid, export, funnel, sort menu, actions and column header. Changes in the model lead to
 * showCount(), which rewrites the labels from the funnel's texts. The owner reports a search with
 * showSearchStarted() and then showSearchEnded(); between the two, exporting is blocked and STOP
 * stands in START's place. Button presses and the parts' progress leave the page as signals.
 */
#include "resultpage.h"

#include "appicons.h"
#include "columnsheader.h"
#include "resultactions.h"
#include "resultexport.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultsortmenu.h"
#include "searchfunnel.h"
#include "searchsession.h"
#include "translatemessage.h"
#include "ui_resultpage.h"

namespace quarrow {

// The order matters: the form's widgets must exist before the parts that take them, the grid and
// the export before the actions, and the grid and the sort menu before the column header.
ResultPage::ResultPage(ResultListModel &results, AppSettings &settings, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::ResultPage>()), m_results(results)
{
    ui->setupUi(this);
    setUpControls();
    m_grid = new ResultGrid({ui->ImageEnMView1, ui->btnZoomIn, ui->btnZoomOut, ui->ViewButton1},
                            m_results, settings, this);
    m_export = new ResultExport(ui->ExportButton1, m_results, settings, this);
    m_funnel = new SearchFunnel(ui->ListFunnel, m_results, this);
    m_sort = new ResultSortMenu(ui->SortButton1, m_results, settings, this);
    m_actions = new ResultActions(ui->ImageEnMView1, m_results, *m_grid, *m_export, this);
    m_columns = new ColumnsHeader(ui->ImageEnMView1, ui->GridColumnLayout, m_grid->delegate(),
                                  *m_sort, this);
    connect(m_grid, &ResultGrid::laidOut, m_columns, &ColumnsHeader::follow);
    connect(m_export, &ResultExport::filesMoved, this, &ResultPage::filesMoved);
    connect(m_actions, &ResultActions::filesTrashed, this, &ResultPage::filesTrashed);
    connect(m_export, &ResultExport::busyChanged, ui->ExportStopBtn, &QWidget::setVisible);
    connect(ui->ExportStopBtn, &QAbstractButton::clicked, m_export, &ResultExport::stop);
    // Thumbnails and exports report through the same two signals of the page;
    // exportRunningChanged() speaks for exports alone.
    connect(m_grid, &ResultGrid::busyChanged, this, &ResultPage::busyChanged);
    connect(m_grid, &ResultGrid::progressChanged, this, &ResultPage::progressChanged);
    connect(m_export, &ResultExport::busyChanged, this, &ResultPage::busyChanged);
    connect(m_export, &ResultExport::progressChanged, this, &ResultPage::progressChanged);
    connect(m_export, &ResultExport::busyChanged, this, &ResultPage::exportRunningChanged);
    // A copy or move works on the files it was given: no other line may replace them meanwhile.
    connect(m_export, &ResultExport::busyChanged, ui->ListFunnel, &QWidget::setDisabled);
    connect(ui->StopBtn, &QAbstractButton::clicked, this, [this] {
        // START returns at once, without waiting for the search to end, so STOP cannot be pressed
        // twice for one search.
        showStop(false);
        Q_EMIT stopRequested();
    });
    connect(ui->StartBtnResult, &QAbstractButton::clicked, this, &ResultPage::startRequested);
    // A line chosen or files moved change the counts, not the funnel's sentences.
    connect(&m_results, &QAbstractItemModel::rowsInserted, this, &ResultPage::showCount);
    connect(&m_results, &QAbstractItemModel::rowsRemoved, this, &ResultPage::showCount);
    connect(&m_results, &QAbstractItemModel::modelReset, this, &ResultPage::showCount);
    // Fills in the first texts. It uses the funnel and the column header, so it has to follow
    // their creation.
    retranslateCount();
}

// Defined here because the unique_ptr needs the complete Ui::ResultPage, which the header only
// declares.
ResultPage::~ResultPage() = default;

// Runs before the grid, the export and the other parts are created, so it may touch nothing but
// the form's widgets.
void ResultPage::setUpControls()
{
    showStop(false);
    ui->ExportStopBtn->hide();
    QFont bold = ui->StopBtn->font();
    bold.setBold(true);
    ui->StopBtn->setFont(bold);
    ui->StartBtnResult->setFont(bold);
    // Before the first search there is nothing to export.
    ui->ExportButton1->setEnabled(false);
    ui->btnZoomIn->setIcon(AppIconFor(AppIcon::ZoomIn));
    ui->btnZoomOut->setIcon(AppIconFor(AppIcon::ZoomOut));
    ui->ViewButton1->setIcon(AppIconFor(AppIcon::Display));
    ui->SortButton1->setIcon(AppIconFor(AppIcon::Sort));
    ui->ExportButton1->setIcon(AppIconFor(AppIcon::Export));
}

// START and STOP share one place: one of them is always shown, so nothing moves.
void ResultPage::showStop(bool shown)
{
    ui->StopBtn->setVisible(shown);
    ui->StopBtn->setEnabled(shown);
    // Whether START can be pressed is left alone here; setStartEnabled() decides that separately.
    ui->StartBtnResult->setVisible(!shown);
}

void ResultPage::setStartEnabled(bool enabled)
{
    ui->StartBtnResult->setEnabled(enabled);
}

void ResultPage::showSearchStarted()
{
    // Stays in force until showSearchEnded() lifts it, so each started search must also be
    // reported as ended, even when it was stopped.
    m_export->setBlocked(true);
    m_funnel->clear();
    showStop(true);
    // An empty text means no fault and hides the note of the search before. m_indexReadable may
    // keep its old value, as it is read only when there is a text.
    m_indexFault.clear();
    showIndexNote();
}

void ResultPage::showSearchEnded(const SessionOutcome &outcome)
{
    showSearchEnded(outcome, FunnelLinesOf(outcome));
}

void ResultPage::showSearchEnded(const SessionOutcome &outcome, QList<FunnelFiles> lines)
{
    m_export->setBlocked(false);
    // Enabled after any outcome, stopped searches included; the page does not switch it off again.
    ui->ExportButton1->setEnabled(true);
    showStop(false);
    m_funnel->show(outcome, std::move(lines));
    // With these two faults reading still worked and just the writing failed, which selects the
    // milder sentence in showIndexNote().
    m_indexReadable =
        outcome.indexFault == index::Fault::Full || outcome.indexFault == index::Fault::ReadOnly;
    m_indexFault = outcome.indexFault == index::Fault::None ? QString() : outcome.indexFaultText;
    showIndexNote();
}

// A search never waits for the property index: when it could not be used, the page says so.
void ResultPage::showIndexNote()
{
    ui->LabelIndexNote->setVisible(!m_indexFault.isEmpty());
    if (m_indexFault.isEmpty())
        return;
    // The sentence is translated with its %1 still in place and filled in afterwards, so the
    // lookup does not depend on the fault's text.
    const QString text =
        m_indexReadable
            ? TranslateMessage(QStringLiteral("Image properties could not be remembered: %1"))
            : TranslateMessage(QStringLiteral("Remembered image properties could not be used: %1"));
    ui->LabelIndexNote->setText(text.arg(m_indexFault));
}

void ResultPage::retranslateCount()
{
    // The funnel goes first because showCount() takes the count and the heading from it.
    m_funnel->retranslate();
    showCount();
}

// Serves both changes in the model and a change of language, which is why it also renews the
// column header and the index note.
void ResultPage::showCount()
{
    ui->LabelFilesResult->setText(m_funnel->countText());
    ui->LabelParsRes->setText(m_funnel->headingText());
    m_columns->retranslate();
    // The cells' texts (sizes with the language's decimal separator) are painted anew.
    ui->ImageEnMView1->viewport()->update();
    showIndexNote();
}

void ResultPage::shutdown()
{
    m_export->shutdown();
}

} // namespace quarrow
