/*
 * Holds an ordered list of paths together with a set of their comparison keys, and presents the
 * paths as a one-column list model. The set answers whether a path is listed, so m_files and
 * m_keys have to change together. Additions pass through takeUnlisted(), which records the keys
 * before the rows appear. Removals end in removeRows() or, when the rows are widely scattered, in
 * a reset through setFiles().
 */
#include "filelistmodel.h"

#include <algorithm>
#include <QDir>
#include <QHash>

namespace quarrow {

namespace {

// Past this many separate runs, announcing each removal costs more than showing the list anew.
constexpr qsizetype kMaxAnnouncedRuns = 64;

// Both ends are included: {2, 4} covers three rows.
struct Run
{
    int first;
    int last;
};

// The runs of consecutive rows in @p rows (sorted, unique, in range), last run first.
QList<Run> RunsFromTheEnd(const QList<int> &rows)
{
    // Rows 2, 3, 4, 8 give {8, 8} first, then {4, 4}, which grows downwards to {2, 4}. Removing in
    // this order leaves the numbers of the runs still to come valid.
    QList<Run> runs;
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (!runs.isEmpty() && runs.last().first == rows[i] + 1)
            runs.last().first = rows[i];
        else
            runs.append({rows[i], rows[i]});
    }
    return runs;
}

} // namespace

FileListModel::FileListModel(QObject *parent) : QAbstractListModel(parent) {}

QString FileListModel::keyOf(const QString &path)
{
    // Cleaning works on the text alone: "a//b.jpg" and "a/./b.jpg" share the key "a/b.jpg", while
    // a symbolic link and its target keep different keys.
    const QString clean = QDir::cleanPath(path);
#ifdef Q_OS_WIN
    return clean.toLower();
#else
    return clean;
#endif
}

// Those of @p files not in the list, each once, in their order; their keys join the list's.
QStringList FileListModel::takeUnlisted(const QStringList &files)
{
    QStringList fresh;
    for (const QString &file : files) {
        const QString key = keyOf(file);
        if (m_keys.contains(key))
            continue;
        // Inserting the key inside the loop also drops a path repeated within the given files.
        m_keys.insert(key);
        fresh.append(file);
    }
    return fresh;
}

void FileListModel::setFiles(QStringList files)
{
    beginResetModel();
    // The old keys must go first, or takeUnlisted() would leave out files that the replaced list
    // already held.
    m_keys.clear();
    m_keys.reserve(files.size());
    m_files = takeUnlisted(files);
    endResetModel();
}

qsizetype FileListModel::append(const QStringList &files)
{
    const QStringList fresh = takeUnlisted(files);
    if (!fresh.isEmpty()) {
        const int first = int(m_files.size());
        // The last row is inclusive: 3 new files after 5 listed ones are announced as rows 5 to 7.
        // With nothing new the range would be invalid, hence the test above.
        beginInsertRows({}, first, first + int(fresh.size()) - 1);
        m_files.append(fresh);
        endInsertRows();
    }
    return files.size() - fresh.size();
}

void FileListModel::removeFiles(const QStringList &files)
{
    QSet<QString> gone;
    for (const QString &file : files)
        gone.insert(keyOf(file));
    QList<int> rows;
    for (int row = 0; row < m_files.size(); ++row) {
        if (gone.contains(keyOf(m_files.at(row))))
            rows.append(row);
    }
    removeRowList(std::move(rows));
}

void FileListModel::renameFiles(const QStringList &from, const QStringList &to)
{
    // Names without a partner in the other list are ignored, and when a path occurs twice in
    // "from", its last target counts.
    QHash<QString, QString> moved;
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i)
        moved.insert(keyOf(from.at(i)), to.at(i));
    QList<int> duplicates;
    for (int row = 0; row < m_files.size(); ++row) {
        const auto it = moved.constFind(keyOf(m_files.at(row)));
        if (it == moved.cend())
            continue;
        const QString key = keyOf(*it);
        // A file moved onto a path the list already names is in the list once.
        if (m_keys.contains(key)) {
            duplicates.append(row);
            continue;
        }
        // The old key is worked out from the old path, so it has to be removed before the row is
        // overwritten.
        m_keys.remove(keyOf(m_files.at(row)));
        m_keys.insert(key);
        m_files[row] = *it;
        Q_EMIT dataChanged(index(row), index(row));
    }
    // Removal waits until the loop is over, so the row numbers do not shift during the walk.
    removeRowList(duplicates);
}

void FileListModel::clear()
{
    // On an empty list the count is 0, so removeRows() refuses and no signal is sent.
    removeRows(0, int(m_files.size()));
}

void FileListModel::removeRowList(QList<int> rows)
{
    // RunsFromTheEnd() and the merging pass below both rely on rows that are sorted, unique and in
    // range.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const auto outOfRange = [this](int row) { return row < 0 || row >= m_files.size(); };
    rows.erase(std::remove_if(rows.begin(), rows.end(), outOfRange), rows.end());
    const QList<Run> runs = RunsFromTheEnd(rows);
    if (runs.size() <= kMaxAnnouncedRuns) {
        for (const Run &run : runs)
            removeRows(run.first, run.last - run.first + 1);
        return;
    }
    // One pass over the list: removing scattered rows one at a time moves the tail each time.
    QStringList kept;
    kept.reserve(m_files.size() - rows.size());
    // Since the rows are sorted, one iterator moving along with i is enough: rows 1 and 3 of five
    // files leave 0, 2 and 4.
    auto next = rows.cbegin();
    for (int i = 0; i < m_files.size(); ++i) {
        if (next != rows.cend() && *next == i)
            ++next;
        else
            kept.append(m_files.at(i));
    }
    setFiles(std::move(kept));
}

bool FileListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_files.size())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    // The keys are derived from the paths, so they are dropped while m_files still holds these
    // rows.
    for (int i = row; i < row + count; ++i)
        m_keys.remove(keyOf(m_files.at(i)));
    m_files.remove(row, count);
    endRemoveRows();
    return true;
}

int FileListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index that is invalid, out of range or of another model, so at() below gets an
    // existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return QDir::toNativeSeparators(m_files.at(index.row()));
    return {};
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
