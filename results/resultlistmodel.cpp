/*
 * Keeps file paths in a flat list model and wraps each change in the matching begin and end calls,
 * so attached views stay in step. Clearing goes through row removal, while replacing the list
 * resets the model.
 */
#include "resultlistmodel.h"

#include <QDir>
#include <QFileInfo>

namespace quarrow {

ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent) {}

void ResultListModel::setFiles(QStringList files)
{
    beginResetModel();
    m_files = std::move(files);
    endResetModel();
}

void ResultListModel::clear()
{
    // On an empty list the count is 0, so removeRows() refuses and no signal is sent.
    removeRows(0, int(m_files.size()));
}

bool ResultListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_files.size())
        return false;
    // The last row is inclusive: row 2 with count 3 removes rows 2 to 4.
    beginRemoveRows({}, row, row + count - 1);
    m_files.remove(row, count);
    endRemoveRows();
    return true;
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const QString &path = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QFileInfo(path).fileName();
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(path);
    default:
        return {};
    }
}

} // namespace quarrow
