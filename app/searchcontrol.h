#pragma once

#include <memory>
#include <QFutureWatcher>
#include <QList>
#include <QObject>

class QTabWidget;
class QWidget;

namespace quarrow {

struct AppSettings;
struct SessionOutcome;
struct FunnelFiles;
class FileListModel;
class FilterListModel;
class FiltersPage;
class ResultPage;
class SearchSession;

/** The pages a search moves between: the one it starts on and the ones it may send the user to. */
struct SearchPages
{
    QTabWidget *tabs = nullptr;
    QWidget *files = nullptr;
    FiltersPage *filters = nullptr;
    ResultPage *result = nullptr;
};

/**
 * START and STOP between the pages: a search session over a copy of FileList and the filter
 * rows (each row read as its pass begins, so edits during a run count for the passes not yet
 * begun), shown on the result page. START stays disabled while a search or an export runs.
 * Each search judges sizes as the settings say at its START (SizesAsShown).
 */
class SearchControl : public QObject
{
    Q_OBJECT

public:
    SearchControl(const FileListModel &files, const FilterListModel &filters,
                  const AppSettings &settings, SearchPages pages, QObject *parent = nullptr);
    ~SearchControl() override;

    /** True from START until the run has ended and its result is shown. */
    bool isRunning() const;

    /** The session behind the searches (for its signals); null after shutdown(). */
    SearchSession *session() const { return m_session; }

    /** Stops a run and waits for it; nothing is shown afterwards. */
    void shutdown();

public Q_SLOTS:
    /** START: tells why no search can run, or runs one and shows the result page. */
    void StartBtnClick();
    /** STOP: the run ends with an empty result. */
    void StopBtnClick();

Q_SIGNALS:
    /** A run has ended (finished, stopped or failed) and the result page shows its state. */
    void searchEnded();
    /** A run starts (true) or has ended (false). */
    void busyChanged(bool busy);
    /** Progress of the current pass, 0 to 99. */
    void progressChanged(int percent);

private:
    bool refuseStart();
    void onEnded(const SessionOutcome &outcome);
    void onLinesMade();
    void updateStart();
    void setStartEnabled(bool enabled);

    const FileListModel &m_files;
    const FilterListModel &m_filters;
    const AppSettings &m_settings;
    SearchPages m_pages;
    SearchSession *m_session;
    /** The run that has ended while its funnel's lines are made, off the GUI thread. */
    std::unique_ptr<SessionOutcome> m_ended;
    QFutureWatcher<QList<FunnelFiles>> m_lines;
    bool m_exportRunning = false;
};

} // namespace quarrow
