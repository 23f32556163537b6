#pragma once

#include "filterentry.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace quarrow {

/**
 * The filter list: its FilterEntry rows in order, shown in three columns (the kind, the
 * parameter string exactly as stored, and the row read as a sentence, which is also every
 * cell's tooltip) and never edited in place. A text longer than a cell can show is cut short
 * after 1,000 characters, with an ellipsis. Every change goes through the model with the exact
 * signals; a search takes a copy of rows().
 */
class FilterListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    /** The columns of the list. */
    enum Column
    {
        KindColumn,
        ParamsColumn,
        DescriptionColumn,
        ColumnCount,
    };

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
    /** Announces every description anew, after the interface language changed. */
    void retranslateDescriptions();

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
    QStringList m_captions{QStringLiteral("Filter Name"), QStringLiteral("Parameters"),
                           QStringLiteral("Description")};
};

} // namespace quarrow
