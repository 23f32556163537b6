/*
 * Connects the buttons, list view and drop events of a window to a file list model, and runs
 * folder walks as background jobs. A folder button first asks through a dialog, then starts a job;
 * a drop starts one directly. Each job has an entry in m_jobs from start to end, which tells
 * jobProgress() and jobEnded() what to show and what to undo. A job's files reach the model only
 * when it ends, and the model's signals refresh the count. shutdown() sets m_closing, which the
 * button handlers check after a dialog returns.
 */
#include "filelistpanel.h"

#include "addfilesdialog.h"
#include "appsettings.h"
#include "customfiltercontrols.h"
#include "dialogsupport.h"
#include "droppedpaths.h"
#include "droppedurls.h"
#include "filelistmodel.h"
#include "formattables.h"
#include "tformbrowsefolder.h"
#include "tformbrowsefolderold.h"
#include "translateandcentre.h"
#include "translatemessage.h"

#include <algorithm>
#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTableView>

namespace quarrow {

namespace {

void SetUpView(QAbstractItemView *view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The header and grid settings exist only on a table; another kind of view gets the common
    // part alone.
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->horizontalHeader()->setStretchLastSection(true);
        table->setShowGrid(true);
        table->setWordWrap(false);
    }
}

bool CarriesLocalFiles(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
}

} // namespace

QString FileCountPrefix()
{
    return TranslateMessage(QStringLiteral("Files")) + QStringLiteral(": ");
}

FileListPanel::FileListPanel(const FileListControls &controls, FileListModel &files,
                             AppSettings &settings, QWidget *window)
    : QObject(window), m_controls(controls), m_files(files), m_settings(settings), m_window(window)
{
    // The limit covers folder requests and drops together, since startJob() uses this pool for
    // both.
    m_pool.setMaxThreadCount(2);
    m_controls.ListView1->setModel(&m_files);
    SetUpView(m_controls.ListView1);
    // The selection is kept here; callers that want it dropped call RefreshFileView(true)
    // themselves.
    const auto showCount = [this] { RefreshFileView(false); };
    connect(&m_files, &QAbstractItemModel::rowsInserted, this, showCount);
    connect(&m_files, &QAbstractItemModel::rowsRemoved, this, showCount);
    connect(&m_files, &QAbstractItemModel::modelReset, this, showCount);
    connect(m_controls.AddBtn, &QAbstractButton::clicked, this, &FileListPanel::AddBtnClick);
    connect(m_controls.AddFolderBtn, &QAbstractButton::clicked, this,
            &FileListPanel::AddFolderBtnClick);
    connect(m_controls.AddFolderBtnOld, &QAbstractButton::clicked, this,
            &FileListPanel::AddFolderBtnOldClick);
    connect(m_controls.RemoveBtn, &QAbstractButton::clicked, this, &FileListPanel::RemoveBtnClick);
    connect(m_controls.ClearBtn, &QAbstractButton::clicked, this, &FileListPanel::ClearBtnClick);
    m_controls.ListView1->installEventFilter(this);
    m_window->setAcceptDrops(true);
    m_window->installEventFilter(this);
}

FileListPanel::~FileListPanel()
{
    shutdown();
}

void FileListPanel::shutdown()
{
    m_closing = true;
    // Cancelling all jobs before waiting for the first lets them wind down side by side. Clearing
    // the map at the end makes a second call, such as the destructor's, find nothing to do.
    const QList<ScanJob *> jobs = m_jobs.keys();
    for (ScanJob *job : jobs)
        job->cancel();
    for (ScanJob *job : jobs) {
        job->wait();
        delete job;
    }
    m_jobs.clear();
}

void FileListPanel::RefreshFileView(bool clearSelection)
{
    if (clearSelection)
        m_controls.ListView1->clearSelection();
    m_controls.LabelFiles->setText(FileCountPrefix() + QString::number(m_files.rowCount()));
}

void FileListPanel::ProcessCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return;
    const MaskList masks(DropMask(m_settings.DragDropFilter));
    QStringList found;
    for (const QString &argument : arguments) {
#ifdef Q_OS_WIN
        // File names are case-insensitive only here, so only here may the case be dropped.
        const QString path = argument.toLower();
#else
        const QString &path = argument;
#endif
        // The matches are gathered first and appended in one step, so the views get one insertion
        // instead of one per argument.
        AddDroppedPaths({path}, masks, found);
    }
    m_files.append(found);
    if (m_files.rowCount() > 0)
        RefreshFileView(true);
}

void FileListPanel::AddBtnClick()
{
    // A confirmed choice replaces the whole list; a cancel leaves it alone.
    if (const std::optional<QStringList> files = ChooseFilesToAdd(m_window, m_settings))
        m_files.setFiles(*files);
    // shutdown() can run while the dialog's event loop is active; the controls are then left
    // alone.
    if (!m_closing)
        RefreshFileView(true);
}

void FileListPanel::AddFolderBtnClick()
{
    runFolderRequest(Style::New);
}

void FileListPanel::AddFolderBtnOldClick()
{
    runFolderRequest(Style::Old);
}

void FileListPanel::clearRequestFlags()
{
    m_newStyleRequest = false;
    m_oldStyleRequest = false;
}

bool &FileListPanel::requestFlag(Style style)
{
    return style == Style::New ? m_newStyleRequest : m_oldStyleRequest;
}

void FileListPanel::runFolderRequest(Style style)
{
    // A scan leaves the event loop running, so a second click can arrive. The flag stays set until
    // a cancel or jobEnded() and blocks only its own style, so one scan of each style may overlap.
    if (requestFlag(style) || m_closing)
        return;
    requestFlag(style) = true;
    showBusy(true);
    const std::optional<FolderRequest> request =
        style == Style::New ? askNewStyle() : askOldStyle();
    if (m_closing)
        return;
    // No job exists yet, so the busy count and the flag are given back here rather than in
    // jobEnded().
    if (!request) {
        showBusy(false);
        requestFlag(style) = false;
        RefreshFileView(true);
        return;
    }
    startFolderScan(style, *request);
}

std::optional<FileListPanel::FolderRequest> FileListPanel::askNewStyle()
{
    QPointer<TFormBrowseFolder> dialog = new TFormBrowseFolder(m_settings, m_window);
    // The window owns the dialog and may delete it during exec(). The QPointer then turns null,
    // which makes this delete harmless and is tested before the dialog is read.
    const auto cleanup = qScopeGuard([&dialog] { delete dialog; });
    TranslateAndCentreDialog(dialog);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    return FolderRequest{dialog->folder(), dialog->scanMask(), m_settings.SubFolder};
}

std::optional<FileListPanel::FolderRequest> FileListPanel::askOldStyle()
{
    QPointer<TFormBrowseFolderOld> dialog = new TFormBrowseFolderOld(m_settings, m_window);
    // Guards against the dialog vanishing during exec(), as in askNewStyle().
    const auto cleanup = qScopeGuard([&dialog] { delete dialog; });
    TranslateAndCentreDialog(dialog);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    return FolderRequest{dialog->folder(), dialog->scanMask(), m_settings.SubFolder};
}

void FileListPanel::startFolderScan(Style style, const FolderRequest &request)
{
    // Both styles can scan at once; counting lets LabelWait stay until the last of them ends.
    ++m_folderScans;
    m_controls.LabelWait->show();
    const MaskList masks(request.mask);
    // The lambda holds copies, so the walk does not depend on the lifetime of the request passed
    // in.
    ScanJob *job = startJob([request, masks](QStringList &out, const WalkControl &control) {
        return ScanFolder(request.folder, masks, request.subFolders, out, control);
    });
    JobInfo &info = m_jobs[job];
    info.folderRequest = style;
    // runFolderRequest() has already counted this request as busy. Without the mark jobProgress()
    // would count it again, while jobEnded() gives back only one.
    info.busyShown = true;
}

void FileListPanel::JvDropTarget1DragDrop(const QStringList &paths)
{
    if (m_closing)
        return;
    const MaskList masks(DropMask(m_settings.DragDropFilter));
    startJob([paths, masks](QStringList &out, const WalkControl &control) {
        return AddDroppedPaths(paths, masks, out, control);
    });
}

ScanJob *FileListPanel::startJob(ScanJob::Walk walk)
{
    auto *job = new ScanJob(std::move(walk), this);
    // The entry must exist before the job starts, because both handlers ignore a job that is not
    // in the map.
    m_jobs.insert(job, JobInfo{});
    connect(job, &ScanJob::progress, this, [this, job](const QString &folder, int position) {
        jobProgress(job, folder, position);
    });
    connect(job, &ScanJob::finished, this,
            [this, job](const QStringList &files, bool, qint64 foldersTooLong) {
                jobEnded(job, files);
                if (foldersTooLong > 0)
                    ShowFoldersNotRead(m_window, foldersTooLong);
            });
    job->start(&m_pool);
    return job;
}

void FileListPanel::jobProgress(ScanJob *job, const QString &folder, int position)
{
    const auto it = m_jobs.find(job);
    if (it == m_jobs.end())
        return;
    // A drop shows the bar only once it walks a folder.
    if (!it->busyShown) {
        it->busyShown = true;
        showBusy(true);
    }
    m_controls.ProgressBar1->setValue(position);
    if (it->folderRequest) {
        const QString shown = QDir::toNativeSeparators(folder);
        m_controls.LabelPath->setText(shown);
        m_controls.LabelPath->setToolTip(shown);
    }
}

void FileListPanel::jobEnded(ScanJob *job, const QStringList &files)
{
    const auto it = m_jobs.find(job);
    if (it == m_jobs.end())
        return;
    // Copied because erase() invalidates the iterator. With the entry gone, a late progress report
    // of this job does nothing.
    const JobInfo info = *it;
    m_jobs.erase(it);
    // This runs in answer to the job's own signal, so the job must not be deleted on the spot.
    job->deleteLater();
    m_files.append(files);
    if (info.folderRequest) {
        if (--m_folderScans == 0)
            m_controls.LabelWait->hide();
        m_controls.LabelPath->clear();
        m_controls.LabelPath->setToolTip({});
        requestFlag(*info.folderRequest) = false;
    }
    if (info.busyShown)
        showBusy(false);
    RefreshFileView(true);
    Q_EMIT scanFinished();
}

void FileListPanel::showBusy(bool busy)
{
    // A drop that walks folders during a folder scan can take the count through 1, 2, 1, 0: the
    // bar is reset only at the first step and hidden only at the last.
    m_busy += busy ? 1 : -1;
    if (busy && m_busy == 1) {
        m_controls.ProgressBar1->setValue(0);
        m_controls.ProgressBar1->show();
    } else if (m_busy == 0) {
        m_controls.ProgressBar1->hide();
    }
}

void FileListPanel::RemoveBtnClick()
{
    QList<int> rows;
    // The row numbers are collected before anything is removed, since a removal changes the
    // selection being read.
    for (const QModelIndex &row : m_controls.ListView1->selectionModel()->selectedRows())
        rows.append(row.row());
    m_files.removeRowList(std::move(rows));
    RefreshFileView(false);
}

void FileListPanel::ClearBtnClick()
{
    m_files.clear();
    RefreshFileView(false);
}

bool FileListPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Answering true keeps the view from handling the key as well.
    if (watched == m_controls.ListView1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        RemoveBtnClick();
        return true;
    }
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag of many files moves often: look at its links once, when it enters.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (event->type() == QEvent::DragEnter)
            m_dragAccepted = CarriesLocalFiles(drag->mimeData());
        if (!m_dragAccepted)
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!CarriesLocalFiles(drop->mimeData()))
            return false;
        drop->acceptProposedAction();
        // The paths are read while the event and its data are valid; the job gets only strings.
        JvDropTarget1DragDrop(DroppedPaths(drop->mimeData()));
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace quarrow
