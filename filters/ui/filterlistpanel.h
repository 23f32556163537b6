#pragma once

#include "filterentry.h"
#include "filterkind.h"

#include <optional>
#include <QList>
#include <QObject>

class QAbstractButton;
class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace quarrow {

struct AppSettings;
class FilterListModel;

/** The controls of page "2 - FILTERS" that work on the filter list. */
struct FilterListControls
{
    QTableView *ListViewFilters = nullptr;
    QAbstractButton *AddFilterBtn = nullptr;
    QAbstractButton *ButtonEdit = nullptr;
    QAbstractButton *RemoveFilters = nullptr;
    QAbstractButton *ClearFilters = nullptr;
    QAbstractButton *ButtonUp = nullptr;
    QAbstractButton *ButtonDown = nullptr;
    QAbstractButton *ImportFiltersBtn = nullptr;
    QAbstractButton *ExportFiltersBtn = nullptr;
};

/**
 * The work of page "2 - FILTERS": the "Add Filter ..." menu and its seven filter dialogs, Edit
 * (also a double-click on a row), Remove (also the Delete key), Clear All, Up, Down, and
 * loading and saving list files. Every change goes through the filter list model. The menu
 * is a child of the window, so it is translated with it.
 */
class FilterListPanel : public QObject
{
    Q_OBJECT

public:
    /**
     * Attaches to @p controls of @p window and works on @p rows and the remembered filter
     * values of @p settings, which must outlive the panel.
     */
    FilterListPanel(const FilterListControls &controls, FilterListModel &rows,
                    AppSettings &settings, QWidget *window);

    /** The menu of "Add Filter ...": the seven kinds, a separator, "More ...". */
    QMenu *FiltersPopupMenu() const { return m_menu; }
    /** The menu item that adds a filter of @p kind. */
    QAction *menuItem(FilterKind kind) const;

    /** Appends the rows of the list file @p path; false (after the error box) when unreadable. */
    bool loadList(const QString &path);
    /** Writes every row to the list file @p path; false (after the error box) on failure. */
    bool saveList(const QString &path);

public Q_SLOTS:
    /** "Add Filter ...": opens the menu below the button. */
    void openAddMenu();
    /** Runs the dialog of @p kind and appends its row on OK. */
    void addFilter(FilterKind kind);
    /** "More ...": tells where to ask for another kind of filter. */
    void tellWhereToRequestFilters();
    /**
     * "Edit ..." and a double-click: opens the dialog of the first selected row on its values
     * and on OK writes the dialog's row in its place.
     */
    void editSelectedRow();
    /** "Up": moves the selected rows one place up. */
    void moveSelectedUp();
    /** "Down": moves the selected rows one place down. */
    void moveSelectedDown();
    /** "Remove": deletes the selected rows. */
    void removeSelectedRows();
    /** "Clear All": deletes every row. */
    void clearRows();
    /** "Load List ...": appends the rows of a chosen list file. */
    void loadListFromChosenFile();
    /** "Save List ...": writes the list to a chosen file. */
    void saveListToChosenFile();

Q_SIGNALS:
    /** A notice for the plain message box. */
    void noticeRequested(const QString &text);
    /** An error for the general error box. */
    void errorRequested(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void setUpView();
    void connectButtons();
    /** Runs the dialog of @p kind: its row on OK, nothing when closed without OK. */
    std::optional<FilterEntry> askFilterRow(FilterKind kind);
    /**
     * Makes the values of @p row the remembered values of @p kind, so its dialog opens on
     * them; false (after the error box) when one is not a whole number.
     */
    bool rememberRowValues(int row, FilterKind kind);
    /** Appends @p entry, selected in place of the first row selected before. */
    void appendRow(const FilterEntry &entry);
    /** Moves an orientation row to the top, then makes @p row current and shows it. */
    void showWrittenRow(int row);
    QList<bool> selectedRows() const;
    int firstSelectedRow() const;
    void selectRows(const QList<bool> &selected);
    void setRowSelected(int row, bool selected);
    void moveSelected(int step);

    FilterListControls m_controls;
    FilterListModel &m_rows;
    AppSettings &m_settings;
    QWidget *m_window;
    QMenu *m_menu = nullptr;
    QList<QAction *> m_kindItems;
    QString m_listFolder; ///< where the list file dialogs open: Documents, then the last used
};

} // namespace quarrow
