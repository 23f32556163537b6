#include "filelistmodel.h"

#include <QDir>

namespace quarrow {

FileListModel::FileListModel(const QStringList &fileList, QObject *parent)
    : QAbstractListModel(parent), m_fileList(fileList)
{
}

void FileListModel::setRowCount(int rows)
{
    // Growing and shrinking at the end keep the view's scroll position.
    if (rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0), index(m_rows - 1), {Qt::DisplayRole});
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_fileList.size())
        return {};
    return QDir::toNativeSeparators(m_fileList.at(index.row()));
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return m_caption;
    return QAbstractListModel::headerData(section, orientation, role);
}

bool FileListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                  int role)
{
    if (orientation != Qt::Horizontal || section != 0 ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_caption = value.toString();
    Q_EMIT headerDataChanged(orientation, section, section);
    return true;
}

} // namespace quarrow
