#pragma once

#include "filterentry.h"
#include "filterkind.h"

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

    /** True only while the edit command runs. */
    bool FilterEditMode() const { return m_editMode; }

    /** Appends the rows of the list file @p path; false (after the error box) when unreadable. */
    bool loadList(const QString &path);
    /** Writes every row to the list file @p path; false (after the error box) on failure. */
    bool saveList(const QString &path);

public Q_SLOTS:
    /** "Add Filter ...": opens the menu below the button. */
    void AddFilterBtnClick();
    /** Runs the dialog of @p kind: adds its row on OK, or replaces the edited row. */
    void runFilterDialog(FilterKind kind);
    /** "More ...": tells where to ask for another kind of filter. */
    void More1Click();
    /** "Edit ..." and a double-click: opens the selected row's dialog on its values. */
    void ButtonEditClick();
    /**
     * Appends a row and selects it in place of the row selected before, or replaces the
     * selected row while editing; an orientation row then moves to the top.
     */
    void AddFilter(const QString &name, const QString &parameters);
    /** "Up": moves the selected rows one place up. */
    void ButtonUpClick();
    /** "Down": moves the selected rows one place down. */
    void ButtonDownClick();
    /** "Remove": deletes the selected rows. */
    void RemoveFiltersClick();
    /** "Clear All": deletes every row. */
    void ClearFiltersClick();
    /** "Load List ...": appends the rows of a chosen list file. */
    void ImportFiltersBtnClick();
    /** "Save List ...": writes the list to a chosen file. */
    void ExportFiltersBtnClick();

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
    bool readSelectedRow(FilterKind kind);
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
    bool m_editMode = false;
};

} // namespace quarrow
