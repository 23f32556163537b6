#pragma once

#include "fileexport.h"

#include <atomic>
#include <functional>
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
    int done = 0;        ///< files handled before the loop ended or was stopped
    QStringList moved;   ///< the files a move took away, which leave ResultList
    QStringList movedTo; ///< where each of them went, in the same order
    QList<QPair<QString, QString>>
        renamed; ///< copies kept beside a file of their name: result, new name
};

/**
 * "13 files to /home/ana/Pictures/out": what an export acts on, as a line of its questions and
 * messages, in the current language.
 */
QString ExportDestinationLine(qsizetype files, const QString &folder);

/**
 * The "Export" menu of the result page: copy or move every file of ResultList (in its order)
 * into a folder, or save their paths as a list file; copyFiles() and moveFiles() do the same
 * for some of them. Copy and move run off the GUI thread with progress per file, "Export"
 * disabled until the loop ends or is stopped; files that could not be copied or moved are named
 * in one message at the end. Only the files a move took away leave ResultList.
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
    /** True when a copy or move may start: none runs and no search is filling ResultList. */
    bool canRun() const { return !isRunning() && !m_blocked; }

    /**
     * Asks for the destination of a copy or move (titled @p caption, untranslated) and keeps
     * it in CopyFolder; false when cancelled. Replaceable so tests answer without the dialog.
     */
    using FolderChooser = std::function<bool(const QString &caption)>;
    void setFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    /** Copies @p files, in this order, into a folder the user chooses. */
    void copyFiles(const QStringList &files);
    /** After a question naming their count and the folder, moves @p files into it. */
    void moveFiles(const QStringList &files);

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
    /** Lets the file being written finish, then stops the loop and says how far it came. */
    void stop();
    /** Lets the file being written finish, then stops the loop (the window is closing). */
    void shutdown();

Q_SIGNALS:
    /** A copy or move loop has ended and its report (if any) was shown. */
    void exportFinished();
    /** A copy or move loop starts (true) or has ended (false). */
    void busyChanged(bool busy);
    /** Progress of the loop, 0 to 100. */
    void progressChanged(int percent);
    /** A move took the files @p from to the paths @p to (one for each). */
    void filesMoved(const QStringList &from, const QStringList &to);

private:
    enum class Kind
    {
        Copy,
        Move
    };
    bool chooseFolder(const QString &caption);
    std::optional<NameClash> askAboutClashes(const QStringList &files);
    void runLoop(Kind kind, const QStringList &files, NameClash clash = NameClash::Skip);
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
    QString m_folder; ///< the destination of the running or last loop
    std::atomic<bool> m_stop{false};
    bool m_stopAsked = false; ///< stopped by the user, who is told how far it came
    bool m_blocked = false;
    FolderChooser m_chooseFolder;
};

} // namespace quarrow
