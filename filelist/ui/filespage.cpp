/*
 * Fills and edits the file list from buttons, drops and command-line paths. Folder requests, drops
 * and arguments become ScanJobs: startJob() registers each in m_jobs, and jobEnded() takes it out,
 * appends its files to the model and undoes the busy state. The Add Files dialog needs no job and
 * replaces the list instead. A flag for each dialog style blocks a second request while its dialog
 * or scan is running, and showBusy() counts, so overlapping work shares one busy display. Once
 * shutdown() has set m_closing, no new job is started.
 */
#include "filespage.h"

#include "addfilesdialog.h"
#include "appsettings.h"
#include "customfiltercontrols.h"
#include "dialogsupport.h"
#include "droppedpaths.h"
#include "droppedurls.h"
#include "filelistmodel.h"
#include "formattables.h"
#include "plainmessage.h"
#include "plaintooltip.h"
#include "tformbrowsefolder.h"
#include "tformbrowsefolderold.h"
#include "translateandcentre.h"
#include "translatemessage.h"
#include "ui_filespage.h"
#include "viewsetup.h"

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
#include <QScopeGuard>
#include <QTableView>

namespace quarrow {

namespace {

void SetUpView(QTableView *view)
{
    view->setTextElideMode(Qt::ElideMiddle);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setShowGrid(true);
    view->setWordWrap(false);
    SetUpReportView(view);
}

// Too long for one line of source, so the language test lists it among its own messages.
const QString kOnlyInSubFolders = QStringLiteral(
    "No files were added: the images of this folder are in its sub-folders. Tick \"Include "
    "sub-folders\" to add them.");

// One local link is enough to accept a drag; DroppedPaths() later leaves out the links that are
// not local.
bool CarriesLocalFiles(const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); });
}

} // namespace

FilesPage::FilesPage(FileListModel &files, AppSettings &settings, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FilesPage>()), m_files(files), m_settings(settings)
{
    ui->setupUi(this);
    KeepPlaceWhenHidden(ui->LabelWait);
    ui->LabelWait->hide();
    // At most two of the pool's tasks run at a time; further ones wait in its queue.
    m_pool.setMaxThreadCount(2);
    ui->ListView1->setModel(&m_files);
    SetUpView(ui->ListView1);
    // Passing false keeps the selection when rows come or go. dataChanged is not connected, since
    // a rename leaves the count as it is.
    const auto showCount = [this] { RefreshFileView(false); };
    connect(&m_files, &QAbstractItemModel::rowsInserted, this, showCount);
    connect(&m_files, &QAbstractItemModel::rowsRemoved, this, showCount);
    connect(&m_files, &QAbstractItemModel::modelReset, this, showCount);
    connect(ui->AddBtn, &QAbstractButton::clicked, this, &FilesPage::AddBtnClick);
    connect(ui->AddFolderBtn, &QAbstractButton::clicked, this, &FilesPage::AddFolderBtnClick);
    connect(ui->AddFolderBtnOld, &QAbstractButton::clicked, this, &FilesPage::AddFolderBtnOldClick);
    connect(ui->RemoveBtn, &QAbstractButton::clicked, this, &FilesPage::RemoveBtnClick);
    connect(ui->ClearBtn, &QAbstractButton::clicked, this, &FilesPage::ClearBtnClick);
    ui->ListView1->installEventFilter(this);
    acceptDropsOn(this);
    RefreshFileView(false);
}

void FilesPage::acceptDropsOn(QWidget *target)
{
    // The filter comes off the previous target because eventFilter() handles drops for
    // m_dropTarget alone.
    if (m_dropTarget)
        m_dropTarget->removeEventFilter(this);
    m_dropTarget = target;
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

FilesPage::~FilesPage()
{
    // After an earlier shutdown() this finds m_jobs empty and has nothing left to end.
    shutdown();
}

void FilesPage::shutdown()
{
    // Set before anything else, because the functions that start jobs test it.
    m_closing = true;
    const QList<ScanJob *> jobs = m_jobs.keys();
    // Every job is told to cancel before the first wait, so they can wind down side by side
    // instead of one after another.
    for (ScanJob *job : jobs)
        job->cancel();
    for (ScanJob *job : jobs) {
        job->wait();
        delete job;
    }
    m_jobs.clear();
}

void FilesPage::RefreshFileView(bool clearSelection)
{
    if (clearSelection)
        ui->ListView1->clearSelection();
    ui->LabelFiles->setText(FileCountText(m_files.rowCount()));
}

void FilesPage::ProcessCommandLine(const QStringList &arguments)
{
    if (arguments.isEmpty() || m_closing)
        return;
    const MaskList masks(DropMask(m_settings.DragDropFilter));
#ifdef Q_OS_WIN
    // File names are case-insensitive only here, so only here may the case be dropped.
    QStringList paths;
    for (const QString &argument : arguments)
        paths << argument.toLower();
#else
    const QStringList &paths = arguments;
#endif
    // Walked like a drop, so the window shows at once whatever the folders hold.
    startJob([paths, masks](QStringList &out, const WalkControl &control) {
        return AddDroppedPaths(paths, masks, out, control);
    });
    // Uses the arguments as given, not the lower-cased copy made on Windows, so the message shows
    // the names as they were typed.
    ShowFilesLeftOutByMask(window(), FilesLeftOutByMask(arguments, masks));
}

void FilesPage::AddBtnClick()
{
    // setFiles() replaces the list, whereas scans and drops append to it. A cancelled dialog
    // leaves the list alone.
    if (const std::optional<QStringList> files = ChooseFilesToAdd(window(), m_settings))
        m_files.setFiles(*files);
    if (!m_closing)
        RefreshFileView(true);
}

void FilesPage::AddFolderBtnClick()
{
    runFolderRequest(Style::New);
}

void FilesPage::AddFolderBtnOldClick()
{
    runFolderRequest(Style::Old);
}

void FilesPage::resetRequests()
{
    m_newStyleRequest = false;
    m_oldStyleRequest = false;
    ui->LabelPath->clear();
    ui->LabelWait->hide();
    RefreshFileView(false);
}

bool &FilesPage::requestFlag(Style style)
{
    return style == Style::New ? m_newStyleRequest : m_oldStyleRequest;
}

void FilesPage::runFolderRequest(Style style)
{
    if (requestFlag(style) || m_closing)
        return;
    // The flag stays set through the dialog and the scan. It is cleared below on cancel, or by
    // jobEnded() when the scan is over, and until then further clicks for this style do nothing.
    requestFlag(style) = true;
    showBusy(true);
    const std::optional<FolderRequest> request =
        style == Style::New ? askNewStyle() : askOldStyle();
    // The dialog ran its own event loop, so shutdown() may have happened in the meantime.
    if (m_closing)
        return;
    if (!request) {
        // Balances the showBusy(true) above; when a scan starts instead, jobEnded() does this.
        showBusy(false);
        requestFlag(style) = false;
        RefreshFileView(true);
        return;
    }
    startFolderScan(style, *request);
}

std::optional<FilesPage::FolderRequest> FilesPage::askNewStyle()
{
    // The window owns the dialog and may destroy it during exec(). The QPointer then turns null,
    // which is why it is tested after exec() returns, and the delete in the guard does nothing.
    QPointer<TFormBrowseFolder> dialog = new TFormBrowseFolder(m_settings, window());
    const auto cleanup = qScopeGuard([&dialog] { delete dialog; });
    TranslateAndCentreDialog(dialog);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    // The guard deletes the dialog only after this value is built. SubFolder is read after exec(),
    // so a change made while the dialog was open counts.
    return FolderRequest{dialog->folder(), dialog->scanMask(), m_settings.SubFolder};
}

std::optional<FilesPage::FolderRequest> FilesPage::askOldStyle()
{
    // Follows the same ownership and order as askNewStyle().
    QPointer<TFormBrowseFolderOld> dialog = new TFormBrowseFolderOld(m_settings, window());
    const auto cleanup = qScopeGuard([&dialog] { delete dialog; });
    TranslateAndCentreDialog(dialog);
    if (dialog->exec() != QDialog::Accepted || !dialog)
        return std::nullopt;
    return FolderRequest{dialog->folder(), dialog->scanMask(), m_settings.SubFolder};
}

void FilesPage::startFolderScan(Style style, const FolderRequest &request)
{
    // Both styles can scan at the same time; the count lets jobEnded() hide LabelWait only after
    // the last folder scan.
    ++m_folderScans;
    ui->LabelWait->show();
    const MaskList masks(request.mask);
    // Shared by the walk, which sets it, and the job's entry, which is read when the job ends. It
    // is atomic because the walk runs in the pool, and shared ownership keeps it alive for
    // whichever side finishes last.
    auto onlyBelow = std::make_shared<std::atomic<bool>>(false);
    // The walk captures copies, so it does not touch the page's members from another thread.
    ScanJob *job =
        startJob([request, masks, onlyBelow](QStringList &out, const WalkControl &control) {
            const bool completed =
                ScanFolder(request.folder, masks, request.subFolders, out, control);
            // A folder that adds nothing may keep its images in sub-folders: look, so as to say so.
            if (completed && out.isEmpty() && !request.subFolders)
                *onlyBelow = AnyMatchInSubFolders(request.folder, masks, control);
            return completed;
        });
    // startJob() has already made this entry, and it is completed after the job was started. That
    // relies on the job's signals being handled later, from the event loop; if jobEnded() had
    // already run, this would add an entry for a finished job.
    JobInfo &info = m_jobs[job];
    info.folderRequest = style;
    // runFolderRequest() has already called showBusy(true), so jobProgress() must not count this
    // job again.
    info.busyShown = true;
    info.onlyInSubFolders = onlyBelow;
}

void FilesPage::JvDropTarget1DragDrop(const QStringList &paths)
{
    if (m_closing)
        return;
    const MaskList masks(DropMask(m_settings.DragDropFilter));
    ShowFilesLeftOutByMask(window(), FilesLeftOutByMask(paths, masks));
    startJob([paths, masks](QStringList &out, const WalkControl &control) {
        return AddDroppedPaths(paths, masks, out, control);
    });
}

ScanJob *FilesPage::startJob(ScanJob::Walk walk)
{
    auto *job = new ScanJob(std::move(walk), this);
    // Registered before the start, because jobProgress() and jobEnded() ignore a job they cannot
    // find here.
    m_jobs.insert(job, JobInfo{});
    connect(job, &ScanJob::progress, this, [this, job](const QString &folder, int position) {
        jobProgress(job, folder, position);
    });
    connect(job, &ScanJob::finished, this,
            [this, job](const QStringList &files, bool, qint64 foldersTooLong) {
                jobEnded(job, files);
                if (foldersTooLong > 0)
                    ShowFoldersNotRead(window(), foldersTooLong);
            });
    job->start(&m_pool);
    return job;
}

void FilesPage::jobProgress(ScanJob *job, const QString &folder, int position)
{
    // A signal from a job that has already left m_jobs is dropped.
    const auto it = m_jobs.find(job);
    if (it == m_jobs.end())
        return;
    // A drop shows the bar only once it walks a folder.
    if (!it->busyShown) {
        it->busyShown = true;
        showBusy(true);
    }
    Q_EMIT progressChanged(position);
    // Only folder requests show the path being read; a drop or command-line job just moves the
    // bar.
    if (it->folderRequest) {
        const QString shown = QDir::toNativeSeparators(folder);
        ui->LabelPath->setText(shown);
        ui->LabelPath->setToolTip(PlainToolTip(shown));
    }
}

void FilesPage::jobEnded(ScanJob *job, const QStringList &files)
{
    const auto it = m_jobs.find(job);
    if (it == m_jobs.end())
        return;
    // Copied because erasing the entry invalidates the iterator, and the details are needed below.
    const JobInfo info = *it;
    m_jobs.erase(it);
    // This handles the job's own signal, so deletion is put off. The entry is already gone from
    // m_jobs, so shutdown() will not delete the job as well.
    job->deleteLater();
    const qsizetype listed = m_files.append(files);
    if (info.folderRequest) {
        if (--m_folderScans == 0)
            ui->LabelWait->hide();
        ui->LabelPath->clear();
        ui->LabelPath->setToolTip({});
        requestFlag(*info.folderRequest) = false;
    }
    if (info.busyShown)
        showBusy(false);
    RefreshFileView(true);
    ShowFilesAlreadyListed(window(), listed);
    // The pointer is null for drops and command-line jobs, so it is tested before the flag.
    if (info.onlyInSubFolders && *info.onlyInSubFolders)
        ShowPlainMessage(window(), TranslateMessage(kOnlyInSubFolders));
    // Sent last, when the list, the labels and the busy state are up to date.
    Q_EMIT scanFinished();
}

void FilesPage::showBusy(bool busy)
{
    // Each true needs exactly one matching false. Two overlapping jobs take the count through 1,
    // 2, 1, 0: busyChanged(true) goes out at the first step and busyChanged(false) at the last.
    m_busy += busy ? 1 : -1;
    if (busy && m_busy == 1) {
        Q_EMIT busyChanged(true);
        Q_EMIT progressChanged(0);
    } else if (m_busy == 0) {
        Q_EMIT busyChanged(false);
    }
}

void FilesPage::RemoveBtnClick()
{
    // The row numbers are gathered before anything is removed, as removal changes the selection.
    // Their order does not matter, since removeRowList() sorts them.
    QList<int> rows;
    for (const QModelIndex &row : ui->ListView1->selectionModel()->selectedRows())
        rows.append(row.row());
    m_files.removeRowList(std::move(rows));
    RefreshFileView(false);
}

void FilesPage::ClearBtnClick()
{
    m_files.clear();
    RefreshFileView(false);
}

bool FilesPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->ListView1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Delete)) {
        RemoveBtnClick();
        // Returning true keeps the key press from reaching the view as well.
        return true;
    }
    if (watched != m_dropTarget)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag of many files moves often: look at its links once, when it enters.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // The answer found on entering is reused for the moves that follow. QDragEnterEvent
        // derives from QDragMoveEvent, so the cast above fits both events.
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
        // The paths are copied out here because the mime data belongs to the event, while the job
        // goes on after it.
        JvDropTarget1DragDrop(DroppedPaths(drop->mimeData()));
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace quarrow
