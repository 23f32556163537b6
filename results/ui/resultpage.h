#pragma once

#include <memory>
#include <QList>
#include <QWidget>

namespace Ui {
class ResultPage;
}

namespace quarrow {

struct AppSettings;
struct SessionOutcome;
class ColumnsHeader;
class ResultActions;
class ResultExport;
class ResultGrid;
class ResultListModel;
class SearchFunnel;
struct FunnelFiles;
class ResultSortMenu;

/**
 * Page "3 - RESULT" (`TabResult`): the grid of ResultList with its zoom and display styles,
 * START and STOP in one place, the count, the "Export" menu (off until a search has ended) and
 * the search funnel. It shows the searches it is told about and never runs one itself; START
 * and STOP are requests to whoever does.
 */
class ResultPage : public QWidget
{
    Q_OBJECT

public:
    /** Works on @p results and @p settings, which must outlive the page. */
    ResultPage(ResultListModel &results, AppSettings &settings, QWidget *parent = nullptr);
    ~ResultPage() override;

    ResultGrid &grid() { return *m_grid; }
    ResultExport &exporter() { return *m_export; }
    ResultSortMenu &sortMenu() { return *m_sort; }
    ResultActions &actions() { return *m_actions; }
    ColumnsHeader &columnsHeader() { return *m_columns; }

    /** A search has started: an empty result, STOP shown, copy and move refused. */
    void showSearchStarted();
    /**
     * A search has ended: its survivors and its funnel when it finished, else an empty result.
     */
    void showSearchEnded(const SessionOutcome &outcome);
    /** showSearchEnded(), with the funnel's lines already made by FunnelLinesOf(@p outcome). */
    void showSearchEnded(const SessionOutcome &outcome, QList<FunnelFiles> lines);

    /** Rewrites the count, the funnel, the cells' texts and the note on the property index in
     * the current language. */
    void retranslateCount();

    /** Whether the page's START may be pressed. */
    void setStartEnabled(bool enabled);

    /** Lets the file an export is writing finish, then stops the export (the window closes). */
    void shutdown();

Q_SIGNALS:
    /** START was pressed. */
    void startRequested();
    /** STOP was pressed. */
    void stopRequested();
    /** A copy or move starts (true) or has ended (false): no search may start meanwhile. */
    void exportRunningChanged(bool running);
    /** The page starts (true) or ends (false) showing progress. */
    void busyChanged(bool busy);
    /** Progress of what the page shows, 0 to 100. */
    void progressChanged(int percent);
    /** A move took the files @p from to the paths @p to (one for each). */
    void filesMoved(const QStringList &from, const QStringList &to);
    /** @p files went to the trash. */
    void filesTrashed(const QStringList &files);

private:
    void setUpControls();
    void showStop(bool shown);
    void showIndexNote();
    /** Shows what the grid holds: its count and its heading. */
    void showCount();

    std::unique_ptr<Ui::ResultPage> ui;
    ResultListModel &m_results;
    ResultGrid *m_grid = nullptr;
    ResultExport *m_export = nullptr;
    SearchFunnel *m_funnel = nullptr;
    ResultActions *m_actions = nullptr;
    ColumnsHeader *m_columns = nullptr;
    ResultSortMenu *m_sort = nullptr;
    bool m_indexReadable = false; ///< the last search's index could be read but not written
    QString m_indexFault;         ///< the database's words for what went wrong; empty: nothing
};

} // namespace quarrow
