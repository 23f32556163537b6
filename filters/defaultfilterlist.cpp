/*
 * Ties a filter list model to a file: the model's own signals mark the rows as changed, and load()
 * and save() weigh that mark against a failed read.
 */
#include "defaultfilterlist.h"

#include "filterlistfile.h"
#include "filterlistmodel.h"

#include <QFileInfo>

namespace quarrow {

DefaultFilterList::DefaultFilterList(FilterListModel &rows, QString path, QObject *parent)
    : QObject(parent), m_rows(rows), m_path(std::move(path))
{
    const QAbstractItemModel *model = &m_rows;
    const auto changed = [this] { m_changed = true; };
    connect(model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(model, &QAbstractItemModel::rowsMoved, this, changed);
    connect(model, &QAbstractItemModel::dataChanged, this, changed);
    connect(model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(model, &QAbstractItemModel::modelReset, this, changed);
}

void DefaultFilterList::load()
{
    if (!QFileInfo::exists(m_path))
        return;
    FilterList rows;
    if (ReadFilterListFile(m_path, rows)) {
        m_rows.append(rows);
        // The append has just raised the mark through rowsInserted, so it is lowered here; freshly
        // loaded rows do not count as a change by the user.
        m_changed = false;
    } else {
        m_unread = true;
    }
}

bool DefaultFilterList::save(QString *error)
{
    if (m_unread && !m_changed)
        return true;
    return WriteFilterListFile(m_path, m_rows.rows(), error);
}

} // namespace quarrow
