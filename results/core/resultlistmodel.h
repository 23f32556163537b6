#pragma once

#include "resultfacts.h"
#include "resultorder.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace quarrow {

/**
 * ResultList, the survivors of the last search in grid order, each with the facts the search
 * read about it. Every change goes through the model with the exact signals, so the grid
 * always shows exactly this list. The rows are kept in the chosen order, which also applies
 * to every later list; each row remembers its place in list order.
 */
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        PathRole = Qt::UserRole + 1, ///< the full path (QString)
    };

    explicit ResultListModel(QObject *parent = nullptr);

    /** The result files in grid order. */
    const QStringList &files() const { return m_files; }
    /** The facts of row @p row; unknown facts when the list was given without them. */
    ResultFacts factsAt(int row) const;

    /** Replaces the whole list (a search's survivors) without facts. */
    void setFiles(QStringList files);
    /** Replaces the whole list; @p facts holds one entry per file, in the same order. */
    void setResults(QStringList files, QList<ResultFacts> facts);
    /** The order the rows are shown in. */
    const ResultOrder &order() const { return m_order; }
    /**
     * Shows the rows in @p order from now on, moving them as one layout change: selections and
     * the current row stay on their files.
     */
    void setOrder(const ResultOrder &order);

    /** Empties the list. */
    void clear();
    /** Removes the rows of @p files, keeping the order of the others. */
    void removeFiles(const QStringList &files);

    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    /** Rows can be dragged out, as their files' URLs (`text/uri-list`). */
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    /** A drag copies or links the files, never moves them out of the result. */
    Qt::DropActions supportedDragActions() const override;

private:
    QList<int> sortedRows() const;
    void arrange(const QList<int> &rows);

    QStringList m_files;
    QList<ResultFacts> m_facts;
    QList<int> m_listPositions; ///< each row's place in list order
    ResultOrder m_order;
};

} // namespace quarrow
