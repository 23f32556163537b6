/*
 * Keeps the filter rows in memory and serves them to a table view, which learns of each change
 * through the matching begin/end or dataChanged signals. Cell texts and tooltips are worked out in
 * data() on each request, the sentence by FilterRowSentence(), so no description is stored and a
 * language change needs only a new announcement. Methods that change rows by position check the
 * position first; a refused call leaves the rows and the view as they were.
 */
#include "filterlistmodel.h"

#include "filterrowsentence.h"

namespace quarrow {

namespace {

// A cell or tooltip never shows more than a few hundred characters; laying out a whole line of
// a list file for every repaint would stall the window.
constexpr qsizetype kShownLength = 1000;

// A text of 1,500 characters comes back as its first 1,000 plus the ellipsis; one of exactly 1,000
// comes back whole.
QString shown(const QString &text)
{
    if (text.size() <= kShownLength)
        return text;
    return text.first(kShownLength) + u'\u2026';
}

} // namespace

FilterListModel::FilterListModel(QObject *parent) : QAbstractTableModel(parent) {}

void FilterListModel::setRows(FilterList rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void FilterListModel::append(const FilterList &rows)
{
    // With 5 rows and nothing to add, the range below would run from 5 to 4, which Qt does not
    // accept as an insertion.
    if (rows.isEmpty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.append(rows);
    endInsertRows();
}

void FilterListModel::replace(int row, const FilterEntry &entry)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row] = entry;
    Q_EMIT dataChanged(index(row, 0), index(row, DescriptionColumn),
                       {Qt::DisplayRole, Qt::ToolTipRole});
}

void FilterListModel::clear()
{
    // An empty list gives a count of 0, which removeRows() refuses, so no signal goes out.
    removeRows(0, int(m_rows.size()));
}

void FilterListModel::retranslateDescriptions()
{
    if (m_rows.isEmpty())
        return;
    Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, DescriptionColumn),
                       {Qt::DisplayRole, Qt::ToolTipRole});
}

bool FilterListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

bool FilterListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                               const QModelIndex &destinationParent, int destinationChild)
{
    const int size = int(m_rows.size());
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0 ||
        sourceRow + count > size || destinationChild < 0 || destinationChild > size)
        return false;
    // Qt refuses a destination from sourceRow to sourceRow + count, where the block would stay in
    // place; nothing has been changed by then.
    if (!beginMoveRows({}, sourceRow, sourceRow + count - 1, {}, destinationChild))
        return false;
    // destinationChild counts rows before the move; the block lands just before it.
    const int to = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    // Moving rows 0 and 1 of A B C D to destination 4 gives to = 2: the removal leaves C D, and
    // the inserts at 2 and 3 give C D A B.
    FilterList block = m_rows.mid(sourceRow, count);
    m_rows.remove(sourceRow, count);
    for (int i = 0; i < count; ++i)
        m_rows.insert(to + i, block.at(i));
    endMoveRows();
    return true;
}

int FilterListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FilterListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FilterListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const FilterEntry &entry = m_rows.at(index.row());
    if (role == Qt::ToolTipRole)
        return shown(index.column() == ParamsColumn ? entry.params : FilterRowSentence(entry));
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case KindColumn:
        return shown(entry.kind);
    case ParamsColumn:
        return shown(entry.params);
    default:
        return shown(FilterRowSentence(entry));
    }
}

QVariant FilterListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles fall through to Qt, which numbers rows from 1.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_captions.size())
        return m_captions.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool FilterListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                    int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_captions[section] = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

} // namespace quarrow
