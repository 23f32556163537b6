#pragma once

#include "filterentry.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace quarrow {

/**
 * The filter list: its FilterEntry rows in order, shown in two columns (the kind, then the
 * parameter string exactly as stored) and never edited in place. Every change goes through the
 * model with the exact signals; a search takes a copy of rows().
 */
class FilterListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit FilterListModel(QObject *parent = nullptr);

    /** The rows in list order. */
    const FilterList &rows() const { return m_rows; }

    /** Replaces every row. */
    void setRows(FilterList rows);
    /** Appends @p rows at the end. */
    void append(const FilterList &rows);
    /** Replaces row @p row (no effect when out of range). */
    void replace(int row, const FilterEntry &entry);
    /** Removes every row. */
    void clear();

    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                  const QModelIndex &destinationParent, int destinationChild) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role) override;

private:
    FilterList m_rows;
    QStringList m_captions{QStringLiteral("Filter Name"), QStringLiteral("Parameters")};
};

} // namespace quarrow
