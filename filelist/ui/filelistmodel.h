#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace quarrow {

/**
 * The rows of the file list view: reads the main window's FileList in place and holds no
 * copy. The row count changes only when setRowCount() is called, once per command.
 */
class FileListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    FileListModel(const QStringList &fileList, QObject *parent = nullptr);

    /** Takes the new number of rows and repaints every row shown. */
    void setRowCount(int rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role) override;

private:
    const QStringList &m_fileList;
    int m_rows = 0;
    QString m_caption = QStringLiteral("File");
};

} // namespace quarrow
