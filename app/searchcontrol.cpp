/*
 * Drives one search at a time from START to the shown result. A start checks both lists, switches
 * to the result page and hands the session the files and a way to fetch filter rows. When the
 * session ends, a finished run first has its funnel lines made in a background task, while a
 * stopped or failed one is shown at once. Both paths then refresh START and emit
 * busyChanged(false) and searchEnded.
 */
#include "searchcontrol.h"

#include "appsettings.h"
#include "filelistmodel.h"
#include "filterlistmodel.h"
#include "filterspage.h"
#include "plainmessage.h"
#include "resultpage.h"
#include "searchfunnel.h"
#include "searchsession.h"
#include "translatemessage.h"

#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace quarrow {

SearchControl::SearchControl(const FileListModel &files, const FilterListModel &filters,
                             const AppSettings &settings, SearchPages pages, QObject *parent)
    : QObject(parent), m_files(files), m_filters(filters), m_settings(settings), m_pages(pages),
      m_session(new SearchSession(this))
{
    connect(m_pages.filters, &FiltersPage::startRequested, this, &SearchControl::StartBtnClick);
    connect(m_pages.result, &ResultPage::startRequested, this, &SearchControl::StartBtnClick);
    connect(m_pages.result, &ResultPage::stopRequested, this, &SearchControl::StopBtnClick);
    connect(m_pages.result, &ResultPage::exportRunningChanged, this, [this](bool running) {
        m_exportRunning = running;
        updateStart();
    });
    connect(m_session, &SearchSession::progressChanged, this, &SearchControl::progressChanged);
    connect(m_session, &SearchSession::ended, this, &SearchControl::onEnded);
    connect(&m_lines, &QFutureWatcher<QList<FunnelFiles>>::finished, this,
            &SearchControl::onLinesMade);
}

SearchControl::~SearchControl()
{
    shutdown();
}

bool SearchControl::isRunning() const
{
    // A finished session no longer runs, but m_ended holds its outcome until the lines are made,
    // which keeps a second search from starting in between.
    return (m_session && m_session->isRunning()) || m_ended;
}

void SearchControl::StartBtnClick()
{
    // refuseStart() comes last because it shows a message and changes the tab, which must not
    // happen while a search or an export runs.
    if (!m_session || isRunning() || m_exportRunning || refuseStart())
        return;
    m_pages.tabs->setCurrentWidget(m_pages.result);
    m_pages.result->showSearchStarted();
    Q_EMIT busyChanged(true);
    Q_EMIT progressChanged(0);
    const FilterListModel &filters = m_filters;
    m_session->setSizeBasis(m_settings.SizesAsShown ? SizeBasis::Shown : SizeBasis::Stored);
    m_session->start(m_files.files(), [&filters](int row) -> std::optional<FilterEntry> {
        // Rows can be removed during a run. If three rows shrink to two, the request for row 2
        // gets nothing instead of reading past the end.
        if (row < 0 || row >= filters.rowCount())
            return std::nullopt;
        return filters.rows().at(row);
    });
    updateStart();
}

bool SearchControl::refuseStart()
{
    if (m_files.rowCount() == 0) {
        ShowPlainMessage(m_pages.tabs->window(),
                         TranslateMessage(QStringLiteral(
                             "List of Files is empty! Add files in the FILES tab.")));
        m_pages.tabs->setCurrentWidget(m_pages.files);
        return true;
    }
    if (m_filters.rowCount() == 0) {
        ShowPlainMessage(m_pages.tabs->window(),
                         TranslateMessage(QStringLiteral(
                             "List of Filters is empty! Add filters in the FILTERS tab.")));
        m_pages.tabs->setCurrentWidget(m_pages.filters);
        return true;
    }
    return false;
}

void SearchControl::StopBtnClick()
{
    if (!m_session)
        return;
    m_session->stop();
    // START is offered again at once; a press before the run has wound down does nothing.
    setStartEnabled(!m_exportRunning);
}

void SearchControl::onEnded(const SessionOutcome &outcome)
{
    // A failed run shows its message here and then goes on below, so the result page and START are
    // still updated.
    if (outcome.status == SessionOutcome::Status::Failed)
        ShowErrorBox(m_pages.tabs->window(), outcome.message);
    if (outcome.status == SessionOutcome::Status::Finished) {
        // The lines of a search of 100,000 files take longer than the window may wait: they are
        // made off the GUI thread, and the search counts as running until they are shown.
        m_ended = std::make_unique<SessionOutcome>(outcome);
        // The task works on its own copy of the outcome; the watcher's finished signal leads to
        // onLinesMade().
        m_lines.setFuture(QtConcurrent::run(FunnelLinesOf, outcome));
        return;
    }
    m_pages.result->showSearchEnded(outcome);
    updateStart();
    Q_EMIT busyChanged(false);
    Q_EMIT searchEnded();
}

void SearchControl::onLinesMade()
{
    // Moving the outcome out empties m_ended, so isRunning() is already false when updateStart()
    // asks. Otherwise START would stay disabled.
    const std::unique_ptr<SessionOutcome> ended = std::move(m_ended);
    m_pages.result->showSearchEnded(*ended, m_lines.result());
    updateStart();
    Q_EMIT busyChanged(false);
    Q_EMIT searchEnded();
}

void SearchControl::updateStart()
{
    setStartEnabled(!m_exportRunning && !isRunning());
}

void SearchControl::setStartEnabled(bool enabled)
{
    m_pages.filters->setStartEnabled(enabled);
    m_pages.result->setStartEnabled(enabled);
}

void SearchControl::shutdown()
{
    if (!m_session)
        return;
    // Disconnecting first keeps the session's last signals from reaching this object while it is
    // being deleted. The null pointer then makes a second call, such as the destructor's, return
    // at once.
    m_session->disconnect(this);
    delete m_session;
    m_session = nullptr;
    m_lines.disconnect(this);
    // Lines still being made are waited for but, with the watcher disconnected, not shown.
    m_lines.waitForFinished();
    m_ended.reset();
}

} // namespace quarrow
