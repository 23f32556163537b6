#pragma once

#include "resultorder.h"

#include <QObject>

class QAbstractButton;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace quarrow {

struct AppSettings;
class ResultListModel;

/**
 * The "Sort" menu of the result page: list order or one key (Name, Folder, Date, File Size,
 * Pixels, Width, Height), and "Descending". The choice is kept in the settings and applies to
 * ResultList at once and to every later result.
 */
class ResultSortMenu : public QObject
{
    Q_OBJECT

public:
    /** Works for @p button of @p page, which also owns the menu; applies the stored order. */
    ResultSortMenu(QAbstractButton *button, ResultListModel &results, AppSettings &settings,
                   QWidget *page);

    /** The menu (SortPopupMenu1). */
    QMenu *menu() const { return m_menu; }
    /** The item of @p key. */
    QAction *keyAction(SortKey key) const;
    /** "Descending". */
    QAction *descendingAction() const { return m_descending; }

    /** The order in use. */
    ResultOrder order() const;

public Q_SLOTS:
    /** "Sort": opens the menu below the button. */
    void SortButton1Click();
    /** Sorts by @p key, ascending; by the key in use, in the other direction. */
    void sortBy(SortKey key);

Q_SIGNALS:
    /** @p order was chosen and applies to ResultList. */
    void orderChosen(const ResultOrder &order);

private:
    void addKey(SortKey key, const char *name, const char *text);
    void choose(const ResultOrder &order);
    void markCurrentOrder();

    QAbstractButton *m_button;
    ResultListModel &m_results;
    AppSettings &m_settings;
    QMenu *m_menu;
    QActionGroup *m_keys;
    QAction *m_descending = nullptr;
};

} // namespace quarrow
