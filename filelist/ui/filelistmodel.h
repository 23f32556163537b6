#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

namespace quarrow {

/**
 * FileList, the candidate files of page "1 - FILES", and the rows of its view. Every change
 * goes through the model and is announced with the exact signals, so views, selections and the
 * count label follow it; a search takes a copy of files().
 */
class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FileListModel(QObject *parent = nullptr);

    /** The files in list order. */
    const QStringList &files() const { return m_files; }

    /** Replaces the whole list. */
    void setFiles(QStringList files);
    /** Appends @p files at the end. */
    void append(const QStringList &files);
    /** Empties the list. */
    void clear();
    /**
     * Removes the rows whose numbers are in @p rows (any order, duplicates allowed). Rows
     * kept keep their selection; when very many separate runs go at once the model is reset
     * instead, which leaves nothing selected.
     */
    void removeRowList(QList<int> rows);

    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role) override;

private:
    QStringList m_files;
    QString m_caption = QStringLiteral("File");
};

} // namespace quarrow
