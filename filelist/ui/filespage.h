#pragma once

#include "scanjob.h"

#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

namespace Ui {
class FilesPage;
}

namespace quarrow {

struct AppSettings;
class FileListModel;

/**
 * Page "1 - FILES" (`TabList`): fills and edits FileList (Add Files, both Add Folder styles,
 * Remove, Clear All, drops anywhere on the window, the command line) and keeps the view and
 * the count label in step with it. Folder walks run on a thread pool, each collecting into a
 * list of its own that joins FileList when the walk ends; other commands stay usable meanwhile.
 */
class FilesPage : public QWidget
{
    Q_OBJECT

public:
    /** Works on @p files and @p settings, which must outlive the page or shutdown(). */
    FilesPage(FileListModel &files, AppSettings &settings, QWidget *parent = nullptr);
    ~FilesPage() override;

    /** Takes the drops on @p target (the whole window) as drops on the page. */
    void acceptDropsOn(QWidget *target);

    /**
     * Takes the command-line @p arguments into FileList: folders with all their sub-folders,
     * files when their whole path matches the drop mask. Walked on the pool like a drop; the
     * files join FileList when the walk ends (scanFinished()).
     */
    void ProcessCommandLine(const QStringList &arguments);

    /** Stops every running walk and waits for it; FileList is not touched afterwards. */
    void shutdown();

    /** True while a walk runs. */
    bool isScanning() const { return !m_jobs.isEmpty(); }
    /** True while the page shows progress (a folder dialog is open or a walk reports). */
    bool isBusy() const { return m_busy > 0; }

public Q_SLOTS:
    /** "Add Files ...": the chosen files replace FileList, sorted. */
    void AddBtnClick();
    /** "Add Folder": ignored while the request it started still runs. */
    void AddFolderBtnClick();
    /** "<<" (Add Folder, old style): ignored while the request it started still runs. */
    void AddFolderBtnOldClick();
    /** "Remove": deletes the selected rows. */
    void RemoveBtnClick();
    /** "Clear All": empties FileList. */
    void ClearBtnClick();
    /** A drop: folders with all sub-folders, files matching the drop mask. */
    void JvDropTarget1DragDrop(const QStringList &paths);
    /** Clears the two Add Folder request flags, the wait text and the path (on first show). */
    void resetRequests();

    /** Clears the view's selection when asked and sets `LabelFiles` to the list's count. */
    void RefreshFileView(bool clearSelection);

Q_SIGNALS:
    /** A walk's files have joined FileList (or it was cancelled) and the view is refreshed. */
    void scanFinished();
    /** The page starts (true) or ends (false) showing progress. */
    void busyChanged(bool busy);
    /** Progress of the walk shown, 0 to 100. */
    void progressChanged(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Style
    {
        New,
        Old
    };
    struct FolderRequest
    {
        QString folder;
        QString mask;
        bool subFolders = false;
    };

    void runFolderRequest(Style style);
    std::optional<FolderRequest> askNewStyle();
    std::optional<FolderRequest> askOldStyle();
    void startFolderScan(Style style, const FolderRequest &request);
    ScanJob *startJob(ScanJob::Walk walk);
    void jobProgress(ScanJob *job, const QString &folder, int position);
    void jobEnded(ScanJob *job, const QStringList &files);
    void showBusy(bool busy);
    bool &requestFlag(Style style);

    std::unique_ptr<Ui::FilesPage> ui;
    FileListModel &m_files;
    AppSettings &m_settings;
    QWidget *m_dropTarget = nullptr;
    QThreadPool m_pool;
    struct JobInfo
    {
        std::optional<Style> folderRequest; ///< set for an Add Folder scan
        bool busyShown = false;
        /** Set by a scan without sub-folders that found nothing here but some below. */
        std::shared_ptr<std::atomic<bool>> onlyInSubFolders;
    };
    QHash<ScanJob *, JobInfo> m_jobs;
    bool m_newStyleRequest = false;
    bool m_oldStyleRequest = false;
    int m_busy = 0;
    int m_folderScans = 0;
    bool m_closing = false;
    bool m_dragAccepted = false;
};

} // namespace quarrow
