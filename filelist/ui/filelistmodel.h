#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QStringList>

namespace quarrow {

/**
 * FileList, the candidate files of page "1 - FILES", and the rows of its view. Each file is in
 * it once (paths compared after cleaning, without case where file names have none). Every
 * change goes through the model and is announced with the exact signals, so views, selections
 * and the count label follow it; a search takes a copy of files().
 */
class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit FileListModel(QObject *parent = nullptr);

    /** The files in list order. */
    const QStringList &files() const { return m_files; }

    /** Replaces the whole list; a file named twice is kept once. */
    void setFiles(QStringList files);
    /**
     * Appends those of @p files not yet in the list at the end, each once. Returns how many of
     * them were already there.
     */
    qsizetype append(const QStringList &files);
    /** Removes the rows of @p files. */
    void removeFiles(const QStringList &files);
    /** Renames each file of @p from that is in the list to the path of the same place in @p to. */
    void renameFiles(const QStringList &from, const QStringList &to);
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
    static QString keyOf(const QString &path);
    QStringList takeUnlisted(const QStringList &files);

    QStringList m_files;
    QSet<QString> m_keys; ///< keyOf() each file
    QString m_caption = QStringLiteral("File");
};

} // namespace quarrow
