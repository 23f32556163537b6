/*
 * Holds the result files as a flat list for the views, in the current order, and offers them for
 * dragging as file URLs. Three parallel lists carry the path, the facts and the original list
 * position of each row, so every change must treat all three alike. setResults replaces and sorts
 * them inside a model reset, setOrder rearranges them as a layout change, and clear and
 * removeFiles both go through removeRows.
 */
#include "resultlistmodel.h"

#include <algorithm>
#include <numeric>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QUrl>

namespace quarrow {

ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent) {}

// A row out of range yields default facts, whose known is false.
ResultFacts ResultListModel::factsAt(int row) const
{
    return row >= 0 && row < m_facts.size() ? m_facts.at(row) : ResultFacts{};
}

void ResultListModel::setFiles(QStringList files)
{
    setResults(std::move(files), {});
}

void ResultListModel::setResults(QStringList files, QList<ResultFacts> facts)
{
    Q_ASSERT(facts.isEmpty() || facts.size() == files.size());
    beginResetModel();
    m_files = std::move(files);
    m_facts = std::move(facts);
    // Facts may be left out, as setFiles does; the rows are then filled with unknown facts so that
    // the lists stay equally long.
    m_facts.resize(m_files.size());
    m_listPositions.resize(m_files.size());
    // The positions travel with their rows through each sort, so the order in which the files were
    // given is not lost.
    std::iota(m_listPositions.begin(), m_listPositions.end(), 0);
    arrange(sortedRows());
    endResetModel();
}

void ResultListModel::setOrder(const ResultOrder &order)
{
    m_order = order;
    const QList<int> rows = sortedRows();
    // The rows are a permutation, so ascending means that nothing would move, and the views are
    // spared a layout change. The new order is already stored for the next setResults.
    if (std::is_sorted(rows.cbegin(), rows.cend()))
        return;
    // Emitted before the persistent indexes are read, because receivers may create some in
    // response.
    Q_EMIT layoutAboutToBeChanged({}, VerticalSortHint);
    QList<int> newRow(rows.size());
    // Inverts the permutation: rows {2, 0, 1} puts old row 2 first, so newRow becomes {1, 2, 0}
    // and a selection on old row 2 follows it to row 0.
    for (int i = 0; i < rows.size(); ++i)
        newRow[rows[i]] = i;
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &index : before)
        after << this->index(newRow.at(index.row()));
    arrange(rows);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, VerticalSortHint);
}

QList<int> ResultListModel::sortedRows() const
{
    return SortedRows(m_files, m_facts, m_listPositions, m_order);
}

// Puts the row @p rows[i] at row i.
void ResultListModel::arrange(const QList<int> &rows)
{
    // Built as new lists, since writing in place would overwrite rows still to be read.
    QStringList files;
    QList<ResultFacts> facts;
    QList<int> positions;
    files.reserve(rows.size());
    facts.reserve(rows.size());
    positions.reserve(rows.size());
    for (const int row : rows) {
        files << m_files.at(row);
        facts << m_facts.at(row);
        positions << m_listPositions.at(row);
    }
    m_files = std::move(files);
    m_facts = std::move(facts);
    m_listPositions = std::move(positions);
}

void ResultListModel::clear()
{
    removeRows(0, int(m_files.size()));
}

// Of a, b, c, d, e with b, c, e gone, row 4 is removed first, then rows 1 and 2 together. Going
// backwards leaves the row numbers still to be visited unchanged.
void ResultListModel::removeFiles(const QStringList &files)
{
    const QSet<QString> gone(files.cbegin(), files.cend());
    // From the end, each run of neighbouring rows in one removal.
    for (int end = int(m_files.size()); end > 0;) {
        if (!gone.contains(m_files.at(end - 1))) {
            --end;
            continue;
        }
        int start = end - 1;
        while (start > 0 && gone.contains(m_files.at(start - 1)))
            --start;
        removeRows(start, end - start);
        end = start;
    }
}

bool ResultListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    // A range that does not fit is refused whole. A count of 0 ends here too, so clearing an empty
    // list sends no signals.
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_files.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    m_files.remove(row, count);
    m_facts.remove(row, count);
    m_listPositions.remove(row, count);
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
        return ResultHint(path, m_facts.at(index.row()));
    case Qt::AccessibleDescriptionRole:
        return DimensionsAndSizeText(m_facts.at(index.row()));
    case PathRole:
        return path;
    default:
        return {};
    }
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractListModel::flags(index);
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags;
}

QStringList ResultListModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

QMimeData *ResultListModel::mimeData(const QModelIndexList &indexes) const
{
    QModelIndexList rows = indexes;
    // Selections can arrive in the order of clicking; the URLs follow the order of the rows.
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QList<QUrl> urls;
    for (const QModelIndex &index : rows) {
        if (checkIndex(index, CheckIndexOption::IndexIsValid))
            urls << QUrl::fromLocalFile(m_files.at(index.row()));
    }
    if (urls.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setUrls(urls);
    return mime;
}

Qt::DropActions ResultListModel::supportedDragActions() const
{
    // Move is not offered, so a drop does not make the view remove the dragged rows.
    return Qt::CopyAction | Qt::LinkAction;
}

} // namespace quarrow
