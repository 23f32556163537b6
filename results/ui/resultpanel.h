#pragma once

#include "searchrunner.h"

#include <functional>
#include <memory>
#include <QFutureWatcher>
#include <QObject>
#include <QStringList>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QTabWidget;
class QWidget;

namespace quarrow {

class FileListModel;
class FilterListModel;
class ResultListModel;

/** The controls a search drives: START and STOP, the progress bar, the count and the pages. */
struct SearchControls
{
    QAbstractButton *StartBtn = nullptr;
    QAbstractButton *StopBtn = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *LabelFilesResult = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabList = nullptr;
    QWidget *TabFilters = nullptr;
    QWidget *TabResult = nullptr;
};

/** How the panel shows its two kinds of message (the window's message boxes). */
struct SearchMessages
{
    std::function<void(const QString &)> notice;
    std::function<void(const QString &)> error;
};

/**
 * START and STOP: copies FileList, runs one pass per filter row on a thread pool (the next
 * row is taken between passes, so rows added or removed during a run count for the passes
 * not yet begun), shows per-pass progress and fills ResultList with the survivors and the
 * facts read about them. STOP, an error in a pass and shutdown() leave an empty result.
 */
class ResultPanel : public QObject
{
    Q_OBJECT

public:
    ResultPanel(const SearchControls &controls, const FileListModel &files,
                const FilterListModel &filters, ResultListModel &results, SearchMessages messages,
                QObject *parent = nullptr);
    ~ResultPanel() override;

    /** True from START until the run has ended and its result is shown. */
    bool isRunning() const { return m_running; }

    /** The runner of the passes (for its signals); null after shutdown(). */
    SearchRunner *runner() const { return m_runner.get(); }

    /** Stops a run and waits for it; ResultList is not touched afterwards. */
    void shutdown();

public Q_SLOTS:
    void StartBtnClick();
    void StopBtnClick();

Q_SIGNALS:
    /** A run has ended (finished, stopped or failed) and the window shows its state. */
    void searchEnded();

private:
    void onFinished(const SearchOutcome &outcome);
    void onFactsRead();
    void showIdle();
    void showEmptyResult();
    void setCount(qsizetype count);

    SearchControls m_c;
    const FileListModel &m_files;
    const FilterListModel &m_filters;
    ResultListModel &m_results;
    SearchMessages m_messages;
    std::unique_ptr<SearchRunner> m_runner;
    QFutureWatcher<FileFacts> m_facts;
    QStringList m_paths;
    std::vector<qsizetype> m_survivors;
    bool m_running = false;
    bool m_stopped = false;
};

} // namespace quarrow
