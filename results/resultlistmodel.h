#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace quarrow {

/**
 * ResultList, the survivors of the last search in grid order. Every change goes through the
 * model with the exact signals, so the grid always shows exactly this list.
 */
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit ResultListModel(QObject *parent = nullptr);

    /** The result files in grid order. */
    const QStringList &files() const { return m_files; }

    /** Replaces the whole list (a search's survivors). */
    void setFiles(QStringList files);
    /** Empties the list. */
    void clear();

    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QStringList m_files;
};

} // namespace quarrow
