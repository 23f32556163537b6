#pragma once

#include "resultorder.h"

#include <QObject>

class QBoxLayout;
class QHeaderView;
class QListView;
class QStandardItemModel;

namespace quarrow {

class ResultDelegate;
class ResultSortMenu;

/**
 * The header over the grid in the one-file-per-line style ("Columns"): a section over the
 * thumbnails and one over each text column, sized as the cells paint them. Clicking a column
 * sorts the result by its key through the "Sort" menu, clicking it again turns the direction;
 * the arrow shows the order in use.
 */
class ColumnsHeader : public QObject
{
    Q_OBJECT

public:
    /** Puts the header over @p view, first in @p column; @p sort keeps the order. */
    ColumnsHeader(QListView *view, QBoxLayout *column, const ResultDelegate &delegate,
                  ResultSortMenu &sort, QObject *parent = nullptr);

    QHeaderView *header() const { return m_header; }

public Q_SLOTS:
    /** Shown in the line style only, its sections as wide as the cells' columns. */
    void follow();
    /** Shows the order in use. */
    void showOrder(const ResultOrder &order);
    /** Writes the captions in the current language. */
    void retranslate();

private:
    void sortBy(int section);

    QListView *m_view;
    const ResultDelegate &m_delegate;
    ResultSortMenu &m_sort;
    QStandardItemModel *m_captions;
    QHeaderView *m_header;
};

} // namespace quarrow
