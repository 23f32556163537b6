/*
 * Runs the filter list's buttons, its Add menu and the table view on top of one FilterListModel.
 * Adding and editing meet in askFilterRow(), which runs the dialog of a kind; editing first writes
 * the row's values into the settings, because the dialog takes its starting values from there.
 * Changes go to the model, while the selection lives in the view's selection model, is read as one
 * flag per row and is set again after rows are exchanged. Loading and saving go through a chosen
 * file, and their failures leave as errorRequested signals.
 */
#include "filterlistpanel.h"

#include "appsettings.h"
#include "filepicker.h"
#include "filterdialog.h"
#include "filterdialogs.h"
#include "filterlistfile.h"
#include "filterlistmodel.h"
#include "filterparams.h"
#include "popupbelow.h"
#include "productinfo.h"
#include "rememberedfilters.h"
#include "translateandcentre.h"
#include "translatemessage.h"

#include <memory>
#include <optional>
#include <QAbstractButton>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardPaths>
#include <QTableView>

namespace quarrow {

namespace {

struct MenuEntry
{
    FilterKind kind;
    const char *name;
    const char *text;
};

// The order must match MenuFilterKinds(): menuItem() looks up a kind's position there and uses it
// as the index into the actions made from this table.
const MenuEntry kMenuEntries[] = {
    {FilterKind::LandscapePortrait, "LandscapeorPortrait1", "Landscape or Portrait ..."},
    {FilterKind::WidthHeight, "WidthHeight1", "Width and Height ..."},
    {FilterKind::Width, "Width1", "Width ..."},
    {FilterKind::Height, "Height1", "Height ..."},
    {FilterKind::ColorFormat, "ColorFormat1", "Color Format ..."},
    {FilterKind::FileSize, "FileSize1", "File Size ..."},
    {FilterKind::Resolution, "Resolution1", "Resolution ..."},
    {FilterKind::Megapixels, "Megapixels1", "Megapixels ..."},
    {FilterKind::AspectRatio, "AspectRatio1", "Aspect Ratio ..."},
    {FilterKind::Format, "Format1", "Format ..."},
};

/**
 * Asks for a list file to open or save, starting in @p folder; empty when the user cancels.
 */
QString askListFile(QWidget *window, FilePickRequest::Mode mode, const QString &title,
                    const QString &folder)
{
    FilePickRequest request;
    request.mode = mode;
    request.title = title;
    request.folder = folder;
    request.nameFilters = {QStringLiteral("Filters List (*.filters)"),
                           QStringLiteral("Text file (*.txt)")};
    request.defaultSuffix = QStringLiteral("filters");
    return PickFile(window, request);
}

} // namespace

// The panel belongs to the window. The view must have its model before anything asks for its
// selection model, so setUpView() runs before any button is connected. The file dialogs start in
// the documents folder until a file is chosen.
FilterListPanel::FilterListPanel(const FilterListControls &controls, FilterListModel &rows,
                                 AppSettings &settings, QWidget *window)
    : QObject(window), m_controls(controls), m_rows(rows), m_settings(settings), m_window(window),
      m_listFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
{
    buildMenu();
    setUpView();
    connectButtons();
}

void FilterListPanel::buildMenu()
{
    m_menu = new QMenu(m_window);
    m_menu->setObjectName(QStringLiteral("FiltersPopupMenu"));
    for (const MenuEntry &entry : kMenuEntries) {
        QAction *item = m_menu->addAction(QString::fromLatin1(entry.text));
        item->setObjectName(QString::fromLatin1(entry.name));
        const FilterKind kind = entry.kind;
        connect(item, &QAction::triggered, this, [this, kind] { addFilter(kind); });
        m_kindItems.append(item);
    }
    m_menu->addSeparator();
    QAction *more = m_menu->addAction(QStringLiteral("More ..."));
    more->setObjectName(QStringLiteral("More1"));
    connect(more, &QAction::triggered, this, &FilterListPanel::tellWhereToRequestFilters);
}

QAction *FilterListPanel::menuItem(FilterKind kind) const
{
    // A kind that is not in the menu gives index -1, for which value() returns a null pointer.
    return m_kindItems.value(int(MenuFilterKinds().indexOf(kind)));
}

void FilterListPanel::setUpView()
{
    QTableView *view = m_controls.ListViewFilters;
    // Comes first: it creates the selection model and the header sections that the lines below
    // arrange.
    view->setModel(&m_rows);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setShowGrid(true);
    // What a row does comes first and takes the width a narrow window leaves; the keyword and
    // the raw parameters follow in narrow columns, the parameters whole in their cells'
    // tooltips, as a sentence cut short is in the others'.
    QHeaderView *header = view->horizontalHeader();
    header->moveSection(header->visualIndex(FilterListModel::DescriptionColumn), 0);
    header->setStretchLastSection(false);
    header->setSectionResizeMode(FilterListModel::DescriptionColumn, QHeaderView::Stretch);
    header->resizeSection(FilterListModel::KindColumn, 90);
    header->resizeSection(FilterListModel::ParamsColumn, 100);
    view->installEventFilter(this);
    connect(view, &QAbstractItemView::doubleClicked, this, &FilterListPanel::editSelectedRow);
}

void FilterListPanel::connectButtons()
{
    const FilterListControls &c = m_controls;
    connect(c.AddFilterBtn, &QAbstractButton::clicked, this, &FilterListPanel::openAddMenu);
    connect(c.ButtonEdit, &QAbstractButton::clicked, this, &FilterListPanel::editSelectedRow);
    connect(c.RemoveFilters, &QAbstractButton::clicked, this, &FilterListPanel::removeSelectedRows);
    connect(c.ClearFilters, &QAbstractButton::clicked, this, &FilterListPanel::clearRows);
    connect(c.ButtonUp, &QAbstractButton::clicked, this, &FilterListPanel::moveSelectedUp);
    connect(c.ButtonDown, &QAbstractButton::clicked, this, &FilterListPanel::moveSelectedDown);
    connect(c.ImportFiltersBtn, &QAbstractButton::clicked, this,
            &FilterListPanel::loadListFromChosenFile);
    connect(c.ExportFiltersBtn, &QAbstractButton::clicked, this,
            &FilterListPanel::saveListToChosenFile);
}

bool FilterListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_controls.ListViewFilters && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeSelectedRows();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void FilterListPanel::openAddMenu()
{
    PopupBelow(m_menu, m_controls.AddFilterBtn);
}

void FilterListPanel::addFilter(FilterKind kind)
{
    if (const std::optional<FilterEntry> row = askFilterRow(kind))
        appendRow(*row);
}

std::optional<FilterEntry> FilterListPanel::askFilterRow(FilterKind kind)
{
    // The pointer deletes the dialog on return even though the window is its parent, so dialogs do
    // not pile up there. The entry is read while the dialog still exists.
    std::unique_ptr<FilterDialog> dialog(CreateFilterDialog(kind, m_settings, m_window));
    TranslateAndCentreDialog(dialog.get());
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->filterEntry();
}

// Prepares the settings for the edit dialog. False means that a number could not be read: the
// message has gone out and the caller must not open the dialog, though the values before the bad
// one are already stored.
bool FilterListPanel::rememberRowValues(int row, FilterKind kind)
{
    const QString &params = m_rows.rows().at(row).params;
    if (kind == FilterKind::Format) {
        RememberFormatNames(params, m_settings);
        return true;
    }
    const ParsedFilterParams parsed = ParseFilterParams(params, FilterKeys(kind));
    // Values read before a bad one are kept, as the reading stores each pair as it goes.
    RememberFilterValues(kind, parsed.values, m_settings);
    if (parsed.error) {
        Q_EMIT errorRequested(parsed.error->message());
        return false;
    }
    return true;
}

void FilterListPanel::tellWhereToRequestFilters()
{
    // The whole text, address included, is the key the language files translate.
    const QString text = QStringLiteral("Write to %1 and we'll add requested filter.")
                             .arg(QLatin1String(kSupportAddress));
    Q_EMIT noticeRequested(TranslateMessage(text));
}

// Of several selected rows the topmost is edited. A row with an unknown keyword has no dialog and
// is left alone without a message; cancelling leaves the row too, but its values stay remembered
// in the settings.
void FilterListPanel::editSelectedRow()
{
    const int row = firstSelectedRow();
    if (row < 0)
        return;
    const std::optional<FilterKind> kind = FilterKindFromKeyword(m_rows.rows().at(row).kind);
    if (!kind || !rememberRowValues(row, *kind))
        return;
    if (const std::optional<FilterEntry> entry = askFilterRow(*kind)) {
        m_rows.replace(row, *entry);
        showWrittenRow(row);
    }
}

void FilterListPanel::appendRow(const FilterEntry &entry)
{
    const int added = m_rows.rowCount();
    m_rows.append({entry});
    setRowSelected(added, true);
    // The new row is selected again because the row just deselected may be the new one: when
    // nothing else was selected, it is the first selected row itself.
    if (m_rows.rowCount() > 1) {
        setRowSelected(firstSelectedRow(), false);
        setRowSelected(added, true);
    }
    showWrittenRow(added);
}

// Keeps a row of the LandscapePortrait kind at the top: one written at row 3 moves to row 0 and
// the rows above it shift down by one. At row 0 there is nothing to move, and moveRows() would
// refuse.
void FilterListPanel::showWrittenRow(int row)
{
    if (m_rows.rows().at(row).kind == FilterKindKeyword(FilterKind::LandscapePortrait) && row > 0) {
        m_rows.moveRows({}, row, 1, {}, 0);
        row = 0;
        setRowSelected(0, true);
    }
    const QModelIndex shown = m_rows.index(row, 0);
    // NoUpdate moves the current cell, from which the arrow keys go on, without touching the
    // selection.
    m_controls.ListViewFilters->selectionModel()->setCurrentIndex(shown,
                                                                  QItemSelectionModel::NoUpdate);
    m_controls.ListViewFilters->scrollTo(shown);
}

QList<bool> FilterListPanel::selectedRows() const
{
    const QItemSelectionModel *selection = m_controls.ListViewFilters->selectionModel();
    // Ranges may come in any order; the flags put them in row order, which firstSelectedRow() and
    // the block search in removeSelectedRows() rely on.
    QList<bool> selected(m_rows.rowCount(), false);
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            selected[row] = true;
    }
    return selected;
}

int FilterListPanel::firstSelectedRow() const
{
    // indexOf() gives -1 when nothing is selected; editSelectedRow() tests for it, and
    // setRowSelected() ignores it for appendRow().
    return int(selectedRows().indexOf(true));
}

void FilterListPanel::selectRows(const QList<bool> &selected)
{
    QItemSelection selection;
    for (int row = 0; row < selected.size();) {
        if (!selected[row]) {
            ++row;
            continue;
        }
        // Each run of set flags becomes one range: flags 0 1 1 0 1 give rows 1 to 2 and row 4. The
        // ranges name column 0 only, and the Rows flag below widens them to whole rows.
        const int first = row;
        while (row < selected.size() && selected[row])
            ++row;
        selection.select(m_rows.index(first, 0), m_rows.index(row - 1, 0));
    }
    // Clearing first spares Qt comparing every old range with every new one.
    QItemSelectionModel *model = m_controls.ListViewFilters->selectionModel();
    model->clearSelection();
    model->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void FilterListPanel::setRowSelected(int row, bool selected)
{
    if (row < 0 || row >= m_rows.rowCount())
        return;
    m_controls.ListViewFilters->selectionModel()->select(
        m_rows.index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
            QItemSelectionModel::Rows);
}

void FilterListPanel::moveSelected(int step)
{
    // Rows exchange their texts and the selection moves with the position, one pass in the
    // direction of the move, so a selected neighbour is exchanged with an edge row that stays.
    QList<bool> selected = selectedRows();
    FilterList rows = m_rows.rows();
    const int n = int(rows.size());
    const auto exchange = [&](int from, int to) {
        rows.swapItemsAt(from, to);
        selected[from] = false;
        selected[to] = true;
    };
    // Upwards the pass runs from the top: with B and C selected in A B C D, i = 1 gives B A C D
    // and i = 2 gives B C A D, each row moved by one. Run from the bottom, C would land on index 1
    // and be moved a second time.
    if (step < 0) {
        for (int i = 1; i < n; ++i) {
            if (selected[i])
                exchange(i, i - 1);
        }
    } else {
        // Starts at n - 2 because the last row has none below it; a list of no or one row skips
        // the loop.
        for (int i = n - 2; i >= 0; --i) {
            if (selected[i])
                exchange(i, i + 1);
        }
    }
    for (int i = 0; i < n; ++i) {
        if (rows[i] != m_rows.rows().at(i))
            m_rows.replace(i, rows[i]);
    }
    selectRows(selected);
    m_controls.ListViewFilters->setFocus();
}

void FilterListPanel::moveSelectedUp()
{
    moveSelected(-1);
}

void FilterListPanel::moveSelectedDown()
{
    moveSelected(+1);
}

void FilterListPanel::removeSelectedRows()
{
    // Read before the selection is cleared, as everything below depends on these flags.
    const QList<bool> selected = selectedRows();
    const qsizetype first = selected.indexOf(true);
    if (first < 0)
        return;
    const qsizetype last = selected.lastIndexOf(true);
    // The selection goes first: Qt updates every selected range on every removal.
    m_controls.ListViewFilters->selectionModel()->clearSelection();
    // Rows 1 to 3 selected leave no false flag between first and last and go as one removal; rows
    // 1 and 3 alone take the path below.
    if (!selected.mid(first, last - first + 1).contains(false)) {
        m_rows.removeRows(int(first), int(last - first + 1));
        return;
    }
    // Scattered rows: one pass over the list instead of one removal per block.
    FilterList kept;
    kept.reserve(selected.size());
    for (qsizetype row = 0; row < selected.size(); ++row) {
        if (!selected[row])
            kept.append(m_rows.rows().at(row));
    }
    m_rows.setRows(std::move(kept));
}

void FilterListPanel::clearRows()
{
    m_rows.clear();
}

void FilterListPanel::loadListFromChosenFile()
{
    const QString path = askListFile(
        m_window, FilePickRequest::Mode::OpenFile,
        TranslateMessage(QStringLiteral("Load the Filters List from the file ...")), m_listFolder);
    if (path.isEmpty())
        return;
    // Load and save share this folder, and it is kept even when the file then cannot be read.
    m_listFolder = QFileInfo(path).absolutePath();
    loadList(path);
}

void FilterListPanel::saveListToChosenFile()
{
    const QString path = askListFile(
        m_window, FilePickRequest::Mode::SaveFile,
        TranslateMessage(QStringLiteral("Save the Filters List to the file ...")), m_listFolder);
    if (path.isEmpty())
        return;
    m_listFolder = QFileInfo(path).absolutePath();
    saveList(path);
}

bool FilterListPanel::loadList(const QString &path)
{
    // Read into a separate list, so a failed read leaves the present rows untouched. Success adds
    // the file's rows after them and does not replace them.
    FilterList rows;
    QString error;
    if (!ReadFilterListFile(path, rows, &error)) {
        Q_EMIT errorRequested(error);
        return false;
    }
    m_rows.append(rows); // one insertion, so the view repaints once
    return true;
}

bool FilterListPanel::saveList(const QString &path)
{
    QString error;
    // The whole list is written, whatever is selected.
    if (!WriteFilterListFile(path, m_rows.rows(), &error)) {
        Q_EMIT errorRequested(error);
        return false;
    }
    return true;
}

} // namespace quarrow
