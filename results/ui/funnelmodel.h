#pragma once

#include "searchfunnel.h"
#include "searchrun.h"

#include <QAbstractListModel>

namespace quarrow {

/**
 * The lines of the search funnel as a list model: a search's result, one line per filter row,
 * the files that could not be read; or one note in place of a funnel. Keeps the files of each
 * line and writes a line's text only when it is asked for, in the current language.
 */
class FunnelModel : public QAbstractListModel
{
    Q_OBJECT

public:
    /** The one line shown in place of a funnel. */
    enum class Note
    {
        None,
        NoSearchYet,
        Stopped,
    };

    using QAbstractListModel::QAbstractListModel;

    /** Holds the lines of a finished search; shows them unless @p steps is empty. */
    void setLines(QList<FunnelStep> steps, QList<FunnelFiles> lines);
    /** Holds no lines and shows @p note; Stopped says "after @p after of @p of files". */
    void setNote(Note note, qsizetype after = 0, qsizetype of = 0);

    /** The number of lines held, shown or not. */
    int lineCount() const { return int(m_lines.size()); }
    /** Whether @p line holds the files that could not be read. */
    bool isUnreadableLine(int line) const { return line > 0 && line == lineCount() - 1; }
    /** The files of @p line (0 <= @p line < lineCount()). */
    const FunnelFiles &filesOf(int line) const { return m_lines.at(line); }
    /** Drops the files of @p gone from every line; the lines that count them say so. */
    void forget(const QSet<QString> &gone);
    /** The text of @p line: two lines ("1. sentence", "4 of 7 kept") for a filter row. */
    QString lineText(int line) const;

    /** Tells the view that every text has changed, so it measures and paints them anew. */
    void retranslate();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString noteText() const;
    void countChanged(int line);

    QList<FunnelStep> m_steps;
    QList<FunnelFiles> m_lines; ///< the result, each row's dropped files, the unreadable files
    Note m_note = Note::None;
    qsizetype m_stoppedAfter = 0;
    qsizetype m_stoppedOf = 0;
};

} // namespace quarrow
