/*
 * Runs a search from START to a filled result list. StartBtnClick() copies the file list and
 * starts the runner, onFinished() takes the survivors and has their facts read, and onFactsRead()
 * joins both into the model. STOP can fall into either phase, so m_stopped is tested at the start
 * of each later step. A run that ends by itself or by STOP clears m_running and then emits
 * searchEnded(); shutdown() disconnects first and emits nothing.
 */
#include "resultpanel.h"

#include "filelistmodel.h"
#include "filelistpanel.h"
#include "filename.h"
#include "filterlistmodel.h"
#include "resultlistmodel.h"
#include "translatemessage.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>

namespace quarrow {

namespace {

// A file that no longer exists gets default facts. The time is cut from nanoseconds to
// milliseconds: 1500000000 ns become 1500 ms.
ResultFacts ResultFactsOf(const FileFacts &facts)
{
    if (!facts.exists)
        return {};
    const QDateTime modified = QDateTime::fromMSecsSinceEpoch(facts.modifiedNs / 1000000);
    return {true, facts.size, modified, facts.properties};
}

} // namespace

ResultPanel::ResultPanel(const SearchControls &controls, const FileListModel &files,
                         const FilterListModel &filters, ResultListModel &results,
                         SearchMessages messages, QObject *parent)
    : QObject(parent), m_c(controls), m_files(files), m_filters(filters), m_results(results),
      m_messages(std::move(messages)), m_runner(std::make_unique<SearchRunner>())
{
    connect(m_c.StartBtn, &QAbstractButton::clicked, this, &ResultPanel::StartBtnClick);
    connect(m_c.StopBtn, &QAbstractButton::clicked, this, &ResultPanel::StopBtnClick);
    connect(m_runner.get(), &SearchRunner::progressChanged, m_c.ProgressBar1,
            &QProgressBar::setValue);
    connect(m_runner.get(), &SearchRunner::finished, this, &ResultPanel::onFinished);
    connect(&m_facts, &QFutureWatcher<FileFacts>::finished, this, &ResultPanel::onFactsRead);
}

ResultPanel::~ResultPanel()
{
    shutdown();
}

// Both empty-list checks come before any state is changed, so a refused START leaves the previous
// result and the buttons as they were.
void ResultPanel::StartBtnClick()
{
    if (m_running || !m_runner)
        return;
    if (m_files.rowCount() == 0) {
        m_messages.notice(TranslateMessage(
            QStringLiteral("List of Files is empty! Add files in the FILES tab.")));
        m_c.PageControl1->setCurrentWidget(m_c.TabList);
        return;
    }
    if (m_filters.rowCount() == 0) {
        m_messages.notice(TranslateMessage(
            QStringLiteral("List of Filters is empty! Add filters in the FILTERS tab.")));
        m_c.PageControl1->setCurrentWidget(m_c.TabFilters);
        return;
    }
    m_c.PageControl1->setCurrentWidget(m_c.TabResult);
    m_c.StartBtn->setEnabled(false);
    m_c.StopBtn->setEnabled(true);
    m_c.StopBtn->show();
    m_running = true;
    m_stopped = false;
    m_c.ProgressBar1->setValue(0);
    m_c.ProgressBar1->show();
    m_results.clear();
    setCount(0);

    // Survivors come back as indexes into this copy. It must stay unchanged until onFactsRead(),
    // whatever happens to the file list meanwhile.
    m_paths = m_files.files();
    std::vector<NativePath> native;
    native.reserve(std::size_t(m_paths.size()));
    for (const QString &path : std::as_const(m_paths))
        native.push_back(NativeFileName(path));
    // The rows are read as each pass begins, so edits during the run count for later passes.
    m_runner->start(std::move(native), [this](int row) -> std::optional<FilterEntry> {
        // A row past the end yields no filter. The count is asked anew each time, since rows may
        // have been removed since the last pass.
        if (row < 0 || row >= m_filters.rowCount())
            return std::nullopt;
        return m_filters.rows().at(row);
    });
}

// Only asks for the end: m_running stays true until showEmptyResult() has run, and StartBtnClick()
// returns at once until then. Both the passes and the reading of facts are cancelled, as either
// may be under way.
void ResultPanel::StopBtnClick()
{
    m_stopped = true;
    m_c.StartBtn->setEnabled(true);
    m_c.StopBtn->hide();
    m_c.StopBtn->setEnabled(false);
    if (m_runner)
        m_runner->cancel();
    m_facts.cancel();
}

void ResultPanel::onFinished(const SearchOutcome &outcome)
{
    switch (outcome.status) {
    // StopBtnClick() has already reset the buttons here, whereas a failure has to do it through
    // showIdle().
    case SearchOutcome::Status::Cancelled:
        showEmptyResult();
        return;
    case SearchOutcome::Status::Failed:
        m_messages.error(outcome.message);
        showIdle();
        showEmptyResult();
        return;
    case SearchOutcome::Status::Finished:
        break;
    }
    // The passes may have finished just before STOP was pressed, so a finished outcome can still
    // belong to a stopped run.
    if (m_stopped) {
        showEmptyResult();
        return;
    }
    // The survivors' facts (mostly read by the passes already) describe them in the grid.
    m_survivors = outcome.survivors;
    m_facts.setFuture(m_runner->run()->readFacts());
}

void ResultPanel::onFactsRead()
{
    if (m_stopped || m_facts.isCanceled()) {
        showEmptyResult();
        return;
    }
    const QList<FileFacts> facts = m_facts.future().results();
    QStringList files;
    QList<ResultFacts> resultFacts;
    files.reserve(qsizetype(m_survivors.size()));
    resultFacts.reserve(qsizetype(m_survivors.size()));
    // Facts follow the order of the survivors, not of m_paths. With survivors 0 and 2, the second
    // row takes path 2 but fact 1. If fewer facts than survivors arrived, the remaining rows get
    // empty ones, which keeps both lists equally long.
    for (std::size_t i = 0; i < m_survivors.size(); ++i) {
        files << m_paths.at(m_survivors[i]);
        resultFacts << (qsizetype(i) < facts.size() ? ResultFactsOf(facts.at(qsizetype(i)))
                                                    : ResultFacts{});
    }
    m_results.setResults(std::move(files), std::move(resultFacts));
    m_c.ProgressBar1->hide();
    showIdle();
    setCount(m_results.rowCount());
    // Cleared before the signal, so a slot of searchEnded() sees the panel idle and may start the
    // next run.
    m_running = false;
    Q_EMIT searchEnded();
}

void ResultPanel::showIdle()
{
    m_c.StartBtn->setEnabled(true);
    m_c.StopBtn->hide();
    m_c.StopBtn->setEnabled(false);
}

void ResultPanel::showEmptyResult()
{
    m_results.clear();
    setCount(0);
    m_c.ProgressBar1->hide();
    m_running = false;
    Q_EMIT searchEnded();
}

void ResultPanel::setCount(qsizetype count)
{
    m_c.LabelFilesResult->setText(FileCountPrefix() + QString::number(count));
}

// Disconnecting comes first, so no late signal can reach the result model or the controls. A
// second call, such as the destructor's after an explicit one, finds no runner and returns.
void ResultPanel::shutdown()
{
    if (!m_runner)
        return;
    m_runner->disconnect(this);
    m_facts.disconnect(this);
    m_stopped = true;
    m_runner->cancel();
    m_facts.cancel();
    // The facts are read on the run's pool, which the runner owns: wait for them first.
    m_facts.waitForFinished();
    m_runner.reset();
    m_running = false;
}

} // namespace quarrow
