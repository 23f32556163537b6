#pragma once

#include <QKeySequence>
#include <QObject>
#include <QStringList>

class QAction;
class QListView;
class QMenu;
class QPoint;
class QWidget;

namespace quarrow {

class ResultExport;
class ResultGrid;
class ResultListModel;

/**
 * The context menu of the result grid (`ResultPopupMenu1`) and its keys: open a file or its
 * folder, copy the paths, copy or move the selection into a folder, move it to the trash
 * (Delete), select all. A menu opened on a thumbnail outside the selection acts on that file
 * alone. Files moved to the trash leave ResultList.
 */
class ResultActions : public QObject
{
    Q_OBJECT

public:
    /** Works on @p view of @p page, which also owns the menu. */
    ResultActions(QListView *view, ResultListModel &results, ResultGrid &grid,
                  ResultExport &exporter, QWidget *page);

    /** The selected files in grid order. */
    QStringList selectedFiles() const;

public Q_SLOTS:
    /** "Copy Path": the selected paths, one a line, onto the clipboard. */
    void CopyPath1Click();
    /** "Copy Selected to Folder ...". */
    void CopySelected1Click();
    /** "Move Selected to Folder ...". */
    void MoveSelected1Click();
    /** "Move to Trash" and Delete: after a question, the selected files go to the trash. */
    void MoveToTrash1Click();

Q_SIGNALS:
    /** @p files went to the trash and left ResultList. */
    void filesTrashed(const QStringList &files);

private:
    QAction *addItem(const char *name, const char *text, const QKeySequence &keys = {});
    void popup(const QPoint &position);
    void enableItems();

    QListView *m_view;
    ResultListModel &m_results;
    ResultExport &m_export;
    QMenu *m_menu;
    QList<QAction *> m_fileItems;   ///< the items that need a selected file
    QList<QAction *> m_exportItems; ///< those that also need no copy, move or search running
};

} // namespace quarrow
