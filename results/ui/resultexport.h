#pragma once

#include "fileexport.h"

#include <atomic>
#include <optional>
#include <QFutureWatcher>
#include <QObject>

class QAbstractButton;
class QMenu;
class QWidget;

namespace quarrow {

struct AppSettings;
class ResultListModel;

/** Files an export loop could not copy or move, with the reason for each. */
struct ExportReport
{
    int total = 0;
    QList<QPair<QString, ExportOutcome>> skipped;
    QStringList moved; ///< the files a move took away, which leave ResultList
    QList<QPair<QString, QString>>
        renamed; ///< copies kept beside a file of their name: result, new name
};

/**
 * The "Export" menu of the result page: copy or move every file of ResultList (in its order,
 * never only the selection) into a folder, or save their paths as a list file. Copy and move
 * run off the GUI thread with progress per file, "Export" disabled until the loop ends; files
 * that could not be copied or moved are named in one message at the end. Only the files a move
 * took away leave ResultList.
 */
class ResultExport : public QObject
{
    Q_OBJECT

public:
    /** Works for @p button of @p page, which also owns the menu. */
    ResultExport(QAbstractButton *button, ResultListModel &results, AppSettings &settings,
                 QWidget *page);
    ~ResultExport() override;

    /** The menu of "Export": copy, move, save the list, save it with properties. */
    QMenu *ExportPopupMenu1() const { return m_menu; }
    /** True while a copy or move runs. */
    bool isRunning() const { return m_loop.isRunning(); }
    /** Refuses copy and move while @p blocked (a search is filling ResultList). */
    void setBlocked(bool blocked) { m_blocked = blocked; }

public Q_SLOTS:
    /** "Export": opens the menu 2 pixels below the button. */
    void ExportButton1Click();
    /**
     * "Copy files to Folder ...": every result copied; where names clash, a question whether to
     * replace files of the same name that are not results themselves, skip or keep both.
     */
    void CopyfilestoFolder1Click();
    /** "Move files to Folder ...": after a question, every result moved, never replacing. */
    void MovefilestoFolder1Click();
    /** "Save list to file ...": the results' paths as a text file. */
    void Savelisttofile1Click();
    /** "Save list with properties (CSV) ...": the results' paths and facts as a CSV file. */
    void SaveCsv1Click();
    /** Lets the file being written finish, then stops the loop (the window is closing). */
    void shutdown();

Q_SIGNALS:
    /** A copy or move loop has ended and its report (if any) was shown. */
    void exportFinished();
    /** A copy or move loop starts (true) or has ended (false). */
    void busyChanged(bool busy);
    /** Progress of the loop, 0 to 100. */
    void progressChanged(int percent);

private:
    enum class Kind
    {
        Copy,
        Move
    };
    bool chooseFolder(const QString &caption);
    std::optional<NameClash> askAboutClashes();
    void runLoop(Kind kind, NameClash clash = NameClash::Skip);
    void loopEnded();
    void setBusy(bool busy);
    void report(const ExportReport &report);
    void reportRefused(const QStringList &refused);

    QAbstractButton *m_button;
    ResultListModel &m_results;
    AppSettings &m_settings;
    QWidget *m_page;
    QMenu *m_menu;
    QFutureWatcher<ExportReport> m_loop;
    Kind m_kind = Kind::Copy;
    std::atomic<bool> m_stop{false};
    bool m_blocked = false;
};

} // namespace quarrow
