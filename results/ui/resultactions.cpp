/*
 * Builds the context menu of the result view and carries out its items, directly or through the
 * grid and the exporter. An item with a key is one action shared by menu and view, so both ways
 * reach the same slot. Opening the menu first settles the selection, then greys out what cannot
 * run; hiding it enables the items again. The slots here read the selection through
 * selectedFiles() when they run, and trashed files leave the model before filesTrashed goes out.
 */
#include "resultactions.h"

#include "plainmessage.h"
#include "resultexport.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "tformmymessagedlg.h"
#include "translatemessage.h"

#include <algorithm>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QListView>
#include <QMenu>

namespace quarrow {

namespace {

// How many files the message after a trash names one by one.
constexpr qsizetype kNamedFiles = 5;

QString CountLine(qsizetype files)
{
    return files == 1 ? TranslateMessage(QStringLiteral("1 file"))
                      : TranslateMessage(QStringLiteral("%1 files")).arg(files);
}

// With 7 failures out of 20 the head ends in ": 7 / 20", five paths follow and then "..."; with
// exactly 5 there are no dots. first() needs a count within the list, hence the min().
QString FilesNotTrashedText(const QStringList &failed, qsizetype total)
{
    QString text = TranslateMessage(QStringLiteral("Files not moved to the trash")) +
                   QStringLiteral(": %1 / %2").arg(failed.size()).arg(total);
    for (const QString &file : failed.first(std::min(failed.size(), kNamedFiles)))
        text += u'\n' + QDir::toNativeSeparators(file);
    if (failed.size() > kNamedFiles)
        text += QStringLiteral("\n...");
    return text;
}

} // namespace

ResultActions::ResultActions(QListView *view, ResultListModel &results, ResultGrid &grid,
                             ResultExport &exporter, QWidget *page)
    : QObject(page), m_view(view), m_results(results), m_export(exporter), m_menu(new QMenu(page))
{
    m_menu->setObjectName(QStringLiteral("ResultPopupMenu1"));
    QAction *open = addItem("Open1", "Open");
    QAction *folder = addItem("OpenFolder1", "Open Containing Folder");
    QAction *path =
        addItem("CopyPath1", "Copy Path", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_menu->addSeparator();
    QAction *copy = addItem("CopySelected1", "Copy Selected to Folder ...");
    QAction *move = addItem("MoveSelected1", "Move Selected to Folder ...");
    QAction *trash = addItem("MoveToTrash1", "Move to Trash", QKeySequence::Delete);
    m_menu->addSeparator();
    QAction *all = addItem("SelectAll1", "Select All", QKeySequence::SelectAll);
    m_fileItems = {open, folder, path};
    m_exportItems = {copy, move, trash};
    // The menu shows what can be done now; the keys are always live and their slots check.
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        // A disabled QAction ignores its shortcut too, and the view holds the same objects, so
        // Delete would stay dead after a menu opened with nothing selected.
        for (QAction *action : m_fileItems + m_exportItems)
            action->setEnabled(true);
    });
    connect(open, &QAction::triggered, &grid, &ResultGrid::openCurrentFile);
    connect(folder, &QAction::triggered, &grid, &ResultGrid::openCurrentFolder);
    connect(path, &QAction::triggered, this, &ResultActions::CopyPath1Click);
    connect(copy, &QAction::triggered, this, &ResultActions::CopySelected1Click);
    connect(move, &QAction::triggered, this, &ResultActions::MoveSelected1Click);
    connect(trash, &QAction::triggered, this, &ResultActions::MoveToTrash1Click);
    connect(all, &QAction::triggered, m_view, &QAbstractItemView::selectAll);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &ResultActions::popup);
}

QAction *ResultActions::addItem(const char *name, const char *text, const QKeySequence &keys)
{
    QAction *action = m_menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) {
        // The keys work wherever the grid has the focus, the menu only shows them.
        action->setShortcut(keys);
        // The default context, the whole window, would let Delete fire while another widget of the
        // window has the focus.
        action->setShortcutContext(Qt::WidgetShortcut);
        m_view->addAction(action);
    }
    return action;
}

QStringList ResultActions::selectedFiles() const
{
    QModelIndexList rows = m_view->selectionModel()->selectedIndexes();
    // The selection model promises no order of rows: files picked as rows 7, 2, 5 have to come out
    // as 2, 5, 7.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QStringList files;
    files.reserve(rows.size());
    for (const QModelIndex &row : rows)
        files << row.data(ResultListModel::PathRole).toString();
    return files;
}

void ResultActions::popup(const QPoint &position)
{
    // The position is in viewport coordinates, as indexAt() expects. A click on empty space gives
    // an invalid index and leaves the selection alone.
    const QModelIndex under = m_view->indexAt(position);
    if (under.isValid()) {
        // A thumbnail outside the selection is what the menu acts on, alone.
        const auto flags = m_view->selectionModel()->isSelected(under)
                               ? QItemSelectionModel::NoUpdate
                               : QItemSelectionModel::ClearAndSelect;
        // Even with NoUpdate this makes the clicked cell current, so a selection of several files
        // survives while the current one changes.
        m_view->selectionModel()->setCurrentIndex(under, flags);
    }
    enableItems();
    m_menu->popup(m_view->viewport()->mapToGlobal(position));
}

// With files selected while a copy runs, the open and path items stay enabled and copy, move and
// trash are grey.
void ResultActions::enableItems()
{
    const bool files = m_view->selectionModel()->hasSelection();
    for (QAction *action : std::as_const(m_fileItems))
        action->setEnabled(files);
    for (QAction *action : std::as_const(m_exportItems))
        action->setEnabled(files && m_export.canRun());
}

void ResultActions::CopyPath1Click()
{
    QStringList paths = selectedFiles();
    // Leaves the clipboard as it was when nothing is selected.
    if (paths.isEmpty())
        return;
    for (QString &path : paths)
        path = QDir::toNativeSeparators(path);
    QGuiApplication::clipboard()->setText(paths.join(u'\n'));
}

void ResultActions::CopySelected1Click()
{
    // An empty selection ends here, before copyFiles() would ask for a folder; whether a copy may
    // start is checked there.
    if (const QStringList files = selectedFiles(); !files.isEmpty())
        m_export.copyFiles(files);
}

void ResultActions::MoveSelected1Click()
{
    if (const QStringList files = selectedFiles(); !files.isEmpty())
        m_export.moveFiles(files);
}

void ResultActions::MoveToTrash1Click()
{
    // The list is taken once, before the question, so the count shown and the files moved agree
    // even if the selection changes meanwhile. canRun() is checked here because the trash does not
    // pass through the exporter.
    const QStringList files = selectedFiles();
    if (files.isEmpty() || !m_export.canRun())
        return;
    if (ShowMyMessageDlg(m_view->window(), QStringLiteral("Confirm"),
                         QStringLiteral("Move these files to the trash?"), CountLine(files.size()),
                         mrNo) != mrYes)
        return;
    QStringList trashed, failed;
    for (const QString &file : files)
        (QFile::moveToTrash(file) ? trashed : failed) << file;
    // Files that failed keep their rows. Receivers of filesTrashed find the model already without
    // the trashed ones.
    m_results.removeFiles(trashed);
    if (!trashed.isEmpty())
        Q_EMIT filesTrashed(trashed);
    if (!failed.isEmpty())
        ShowPlainMessage(m_view->window(), FilesNotTrashedText(failed, files.size()));
}

} // namespace quarrow
