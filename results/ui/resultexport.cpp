/*
 * Copies or moves files into a chosen folder and saves the result list as text or CSV. A copy or
 * move is settled with questions on the GUI thread; then runLoop() starts ExportLoop() on a worker
 * thread, which gets its own list and folder and shares the m_stop flag. Progress and the end come
 * back through the future watcher, and loopEnded() updates the model, reports and signals. Saving
 * a list runs directly in its slot, without a loop.
 */
#include "resultexport.h"

#include "appsettings.h"
#include "filepicker.h"
#include "plainmessage.h"
#include "popupbelow.h"
#include "resultlistmodel.h"
#include "tformbrowsefolder2.h"
#include "tformmymessagedlg.h"
#include "translateandcentre.h"
#include "translatemessage.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPromise>
#include <QPushButton>
#include <QtConcurrent>

namespace quarrow {

namespace {

// How many skipped files the closing message names one by one.
constexpr int kNamedSkips = 5;

// The first files of @p files, one a line, breaks inside a name shown as \r and \n.
QString NamedFiles(const QStringList &files)
{
    QString text;
    for (int i = 0; i < files.size() && i < kNamedSkips; ++i) {
        QString name = QDir::toNativeSeparators(files[i]);
        // Without this a name holding a line break would look like two entries.
        name.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
        text += u'\n' + name;
    }
    if (files.size() > kNamedSkips)
        text += QStringLiteral("\n...");
    return text;
}

QAction *AddItem(QMenu *menu, const char *name, const char *text)
{
    QAction *action = menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Runs on a worker thread. The stop flag is read between files, so a file in progress is finished
// and the report is delivered even after a stop.
void ExportLoop(QPromise<ExportReport> &promise, const QStringList &files, const QString &folder,
                bool move, NameClash clash, const std::atomic<bool> &stop)
{
    ExportReport report;
    report.total = int(files.size());
    promise.setProgressRange(0, 100);
    // A copy never replaces one of the results it copies, whatever the order.
    const FileIds results = move ? FileIds{} : IdentifyFiles(files);
    for (int i = 0; i < files.size() && !stop.load(); ++i) {
        const ExportOutcome outcome = move ? MoveIntoFolder(files[i], folder)
                                           : CopyIntoFolder(files[i], folder, results, clash);
        // The order of the tests matters: failed and renamed files are sorted out first, so a move
        // lists as taken away just those left over. A copy under its own name enters none of the
        // lists.
        if (outcome.failure != ExportFailure::None)
            report.skipped.append({files[i], outcome});
        else if (!outcome.placedAs.isEmpty())
            report.renamed.append({files[i], outcome.placedAs});
        else if (move) {
            // Both lists grow together, since filesMoved pairs them by position.
            report.moved.append(files[i]);
            report.movedTo.append(ExportTarget(files[i], folder));
        }
        report.done = i + 1;
        // Widened to 64 bits because 100 times the count passes the int range beyond 21,474,836
        // files. With 3 files the steps are 33, 66 and 100; an empty list does not get here, so
        // nothing is divided by zero.
        promise.setProgressValue(int(qint64(i + 1) * 100 / files.size()));
    }
    promise.addResult(report);
}

/** @p head, then the first of @p lines one per line and "..." for the rest. */
QString NamedFiles(const QString &head, const QStringList &lines)
{
    QString text = head;
    for (const QString &line : lines.mid(0, kNamedSkips))
        text += u'\n' + line;
    if (lines.size() > kNamedSkips)
        text += QStringLiteral("\n...");
    return text;
}

/** Asks where to save a file of @p kind (*.@p suffix); an empty text when cancelled. */
QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &kind,
                       const QString &suffix)
{
    FilePickRequest request;
    request.mode = FilePickRequest::Mode::SaveFile;
    request.title = TranslateMessage(caption);
    request.nameFilters = {TranslateMessage(kind) + QStringLiteral(" (*.%1)").arg(suffix)};
    request.defaultSuffix = suffix;
    return PickFile(parent, request);
}

} // namespace

QString ExportDestinationLine(qsizetype files, const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (files == 1)
        return TranslateMessage(QStringLiteral("1 file to %1")).arg(shown);
    // One arg() call fills both places in a single pass, so a percent sign and digit in the
    // folder's name are not taken for a place.
    return TranslateMessage(QStringLiteral("%1 files to %2")).arg(QString::number(files), shown);
}

ResultExport::ResultExport(QAbstractButton *button, ResultListModel &results, AppSettings &settings,
                           QWidget *page)
    : QObject(page), m_button(button), m_results(results), m_settings(settings), m_page(page),
      m_menu(new QMenu(page))
{
    m_menu->setObjectName(QStringLiteral("ExportPopupMenu1"));
    connect(AddItem(m_menu, "CopyfilestoFolder1", "Copy files to Folder ..."), &QAction::triggered,
            this, &ResultExport::CopyfilestoFolder1Click);
    connect(AddItem(m_menu, "MovefilestoFolder1", "Move files to Folder ..."), &QAction::triggered,
            this, &ResultExport::MovefilestoFolder1Click);
    connect(AddItem(m_menu, "Savelisttofile1", "Save list to file ..."), &QAction::triggered, this,
            &ResultExport::Savelisttofile1Click);
    connect(AddItem(m_menu, "SaveCsv1", "Save list with properties (CSV) ..."), &QAction::triggered,
            this, &ResultExport::SaveCsv1Click);
    // Returns just whether the dialog was accepted. chooseFolder() reads the destination from
    // CopyFolder, so a replacement has to store it there as well.
    m_chooseFolder = [this](const QString &caption) {
        TFormBrowseFolder2 dialog(m_settings, m_page->window());
        TranslateAndCentreDialog(&dialog);
        dialog.setWindowTitle(TranslateMessage(caption));
        return dialog.exec() == QDialog::Accepted;
    };
    connect(m_button, &QAbstractButton::clicked, this, &ResultExport::ExportButton1Click);
    // The watcher signals in its own thread, so loopEnded() may touch widgets and the model
    // although the loop ran elsewhere.
    connect(&m_loop, &QFutureWatcher<ExportReport>::progressValueChanged, this,
            &ResultExport::progressChanged);
    connect(&m_loop, &QFutureWatcher<ExportReport>::finished, this, &ResultExport::loopEnded);
}

ResultExport::~ResultExport()
{
    // The worker reads m_stop through a pointer into this object, so it has to end before the
    // members go.
    shutdown();
}

void ResultExport::stop()
{
    // With no loop running neither flag is set. Otherwise the call returns at once and the loop
    // ends later; m_stopAsked is what makes loopEnded() tell how far it came.
    if (!isRunning())
        return;
    m_stopAsked = true;
    m_stop = true;
}

// Blocks the calling thread until the current file is finished. It leaves m_stopAsked as it is, so
// a loop ended just by the window's closing shows no message.
void ResultExport::shutdown()
{
    m_stop = true;
    m_loop.waitForFinished();
}

void ResultExport::ExportButton1Click()
{
    PopupBelow(m_menu, m_button);
}

bool ResultExport::chooseFolder(const QString &caption)
{
    if (!m_chooseFolder(caption))
        return false;
    // The dialog has already said why a folder it could not create is missing.
    return !m_settings.CopyFolder.isEmpty() && QFileInfo(m_settings.CopyFolder).isDir();
}

void ResultExport::CopyfilestoFolder1Click()
{
    copyFiles(m_results.files());
}

void ResultExport::copyFiles(const QStringList &files)
{
    if (isRunning() || m_blocked || !chooseFolder(QStringLiteral("Copy files to Folder")))
        return;
    // No value means the user cancelled, and nothing starts. The folder has to be chosen first,
    // because clashes are looked up in it.
    if (const std::optional<NameClash> clash = askAboutClashes(files))
        runLoop(Kind::Copy, files, *clash);
}

std::optional<NameClash> ResultExport::askAboutClashes(const QStringList &files)
{
    const QStringList clashing = ClashingFiles(files, m_settings.CopyFolder);
    // A file that appears in the folder after this question is never replaced unasked.
    if (clashing.isEmpty())
        return NameClash::Skip;
    // One answer holds for the whole loop: with 3 clashes among 13 files the box shows the 3 and
    // the line for all 13.
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    TranslateMessage(QStringLiteral("Files with the same name")) +
                        QStringLiteral(": %1\n").arg(clashing.size()) +
                        ExportDestinationLine(files.size(), m_settings.CopyFolder),
                    QMessageBox::NoButton, m_page->window());
    QAbstractButton *replace =
        box.addButton(TranslateMessage(QStringLiteral("Replace")), QMessageBox::DestructiveRole);
    QAbstractButton *skip =
        box.addButton(TranslateMessage(QStringLiteral("Skip")), QMessageBox::RejectRole);
    QAbstractButton *keepBoth =
        box.addButton(TranslateMessage(QStringLiteral("Keep Both")), QMessageBox::AcceptRole);
    // Escape counts as Cancel, which matches none of the three buttons compared below and so ends
    // in nullopt.
    box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    // addButton() with a text returns a QPushButton, so the cast holds. Enter therefore keeps both
    // files rather than replacing one.
    box.setDefaultButton(static_cast<QPushButton *>(keepBoth));
    box.exec();
    if (box.clickedButton() == replace)
        return NameClash::Replace;
    if (box.clickedButton() == skip)
        return NameClash::Skip;
    if (box.clickedButton() == keepBoth)
        return NameClash::KeepBoth;
    return std::nullopt;
}

void ResultExport::MovefilestoFolder1Click()
{
    moveFiles(m_results.files());
}

void ResultExport::moveFiles(const QStringList &files)
{
    if (isRunning() || m_blocked || !chooseFolder(QStringLiteral("Move files to Folder")))
        return;
    // The folder comes first so that the question can name it. Clashes are not asked about, as
    // ExportLoop() does not hand the clash choice to MoveIntoFolder().
    const QString question =
        QStringLiteral("Are you sure you want to move these files to selected folder?");
    if (ShowMyMessageDlg(m_page->window(), QStringLiteral("Confirm"), question,
                         ExportDestinationLine(files.size(), m_settings.CopyFolder), mrNo) != mrYes)
        return;
    runLoop(Kind::Move, files);
}

void ResultExport::runLoop(Kind kind, const QStringList &files, NameClash clash)
{
    m_kind = kind;
    // Kept apart from the setting, which may change before the closing message names the folder.
    m_folder = m_settings.CopyFolder;
    // Cleared before the worker starts; a stop left over from an earlier loop would end the new
    // one before its first file.
    m_stop = false;
    m_stopAsked = false;
    setBusy(true);
    const std::atomic<bool> *stop = &m_stop;
    // List and folder are captured by value, so later changes of the results or settings do not
    // reach the worker.
    m_loop.setFuture(QtConcurrent::run([files, folder = m_folder, move = kind == Kind::Move, clash,
                                        stop](QPromise<ExportReport> &promise) {
        ExportLoop(promise, files, folder, move, clash, *stop);
    }));
}

void ResultExport::loopEnded()
{
    const ExportReport report = m_loop.future().resultCount() ? m_loop.result() : ExportReport{};
    setBusy(false);
    if (m_kind == Kind::Move && !report.moved.isEmpty()) {
        // The rows go before the signal, so receivers see the model without the moved files.
        m_results.removeFiles(report.moved);
        Q_EMIT filesMoved(report.moved, report.movedTo);
    }
    // A loop stopped for the window's closing says nothing.
    const bool told = m_stopAsked || !m_stop;
    // After a plain end m_stop is false, so told is true; after shutdown() alone m_stop is true
    // and m_stopAsked false, so told is false. A full run without skipped or renamed files also
    // stays quiet. The local report hides the method, hence this->.
    if (told && (m_stopAsked || !report.skipped.isEmpty() || !report.renamed.isEmpty()))
        this->report(report);
    Q_EMIT exportFinished();
}

void ResultExport::setBusy(bool busy)
{
    m_button->setEnabled(!busy);
    Q_EMIT busyChanged(busy);
}

void ResultExport::report(const ExportReport &report)
{
    QStringList parts;
    if (m_stopAsked)
        parts << TranslateMessage(QStringLiteral("Stopped after %1 of %2 files"))
                     .arg(QString::number(report.done), QString::number(report.total));
    if (!report.skipped.isEmpty()) {
        const QString head = m_kind == Kind::Move ? QStringLiteral("Files not moved")
                                                  : QStringLiteral("Files not copied");
        QStringList lines;
        for (const auto &[path, outcome] : report.skipped)
            lines << QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                         TranslateMessage(ExportFailureText(outcome.failure));
        parts << NamedFiles(
            TranslateMessage(head) +
                QStringLiteral(": %1 / %2").arg(report.skipped.size()).arg(report.total),
            lines);
    }
    if (!report.renamed.isEmpty()) {
        QStringList lines;
        for (const auto &[path, name] : report.renamed)
            lines << QDir::toNativeSeparators(path) + QStringLiteral(" -> ") + name;
        parts << NamedFiles(TranslateMessage(QStringLiteral("Files copied under another name")) +
                                QStringLiteral(": %1").arg(report.renamed.size()),
                            lines);
    }
    // The total is the number asked for, not the number done: a stop after 4 of 13 still says 13
    // files here.
    parts << ExportDestinationLine(report.total, m_folder);
    ShowPlainMessage(m_page->window(), parts.join(QStringLiteral("\n\n")));
}

void ResultExport::Savelisttofile1Click()
{
    const QString path = ChooseSaveFile(m_page->window(), QStringLiteral("Save List to file ..."),
                                        QStringLiteral("Text file"), QStringLiteral("txt"));
    if (path.isEmpty())
        return;
    QString error;
    QStringList refused;
    // A failed write shows its error alone; refused names are reported after a write that
    // succeeded without them.
    if (!WriteResultListFile(path, m_results.files(), &error, &refused))
        ShowErrorBox(m_page->window(), error);
    else if (!refused.isEmpty())
        reportRefused(refused);
}

void ResultExport::SaveCsv1Click()
{
    const QString path =
        ChooseSaveFile(m_page->window(), QStringLiteral("Save list with properties (CSV) ..."),
                       QStringLiteral("CSV file"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    // Facts and paths are matched by position, so the facts are gathered in row order, and both
    // are read after the dialog has closed.
    QList<FileFacts> facts;
    facts.reserve(m_results.rowCount());
    for (int row = 0; row < m_results.rowCount(); ++row)
        facts << FileFactsOf(m_results.factsAt(row));
    QString error;
    if (!WriteResultCsvFile(path, m_results.files(), facts, &error))
        ShowErrorBox(m_page->window(), error);
}

void ResultExport::reportRefused(const QStringList &refused)
{
    const QString head = TranslateMessage(
        QStringLiteral("Files left out of the list: their names hold a line break"));
    // The form of NamedFiles() without a head is used because it shows the very breaks these names
    // hold as \r and \n.
    ShowPlainMessage(m_page->window(),
                     head + QStringLiteral(": %1").arg(refused.size()) + NamedFiles(refused));
}

} // namespace quarrow
