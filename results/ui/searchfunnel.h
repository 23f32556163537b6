#pragma once

#include "resultfacts.h"

#include <QList>
#include <QObject>
#include <QStringList>

class QListView;

namespace quarrow {

struct SessionOutcome;
class FunnelModel;
class ResultListModel;

/** The files of one line of the funnel with their facts, in grid order. */
struct FunnelFiles
{
    QStringList paths;
    QList<ResultFacts> facts;
};

/**
 * The files of each line of @p outcome: its result, each row's dropped files, the files whose
 * properties could not be read. Touches no widget: a search of many files can have it made
 * off the GUI thread.
 */
QList<FunnelFiles> FunnelLinesOf(const SessionOutcome &outcome);

/**
 * The search funnel beside the result grid (`ListFunnel`): after a search, a first line for its
 * result, one line per filter row with the files the row kept, and a line for the files whose
 * properties could not be read. Choosing a line puts its files into ResultList, so the grid, the
 * count and the export act on them; the first line brings the result back. Files that leave
 * ResultList (a move) leave every line. Before the first search, and after a STOP, it holds one
 * line that cannot be chosen and says so.
 *
 * The lines live in a model that writes each text only when the view asks for it, so showing
 * a funnel of any length creates nothing per line on the GUI thread.
 */
class SearchFunnel : public QObject
{
    Q_OBJECT

public:
    /** Shows the funnel in @p list, filling @p results with the files of the chosen line. */
    SearchFunnel(QListView *list, ResultListModel &results, QObject *parent = nullptr);
    ~SearchFunnel() override;

    /**
     * Shows the lines of @p outcome, made by FunnelLinesOf(@p outcome), with its result
     * chosen; after a STOP, how far the search got; nothing when it failed.
     */
    void show(const SessionOutcome &outcome, QList<FunnelFiles> lines);
    /** Empties the list and ResultList. */
    void clear();

    /** What the grid shows, counted: "Files: 12", "Files dropped by row 2: 5", ... */
    QString countText() const;
    /** What the grid shows, named: "Search result." or the text of the chosen line. */
    QString headingText() const;
    /** Rewrites the lines in the current language. */
    void retranslate();

private:
    int chosenLine() const;
    void showLine(int line);
    void forgetRows(int first, int last);

    QListView *m_list;
    ResultListModel &m_results;
    FunnelModel *m_model;
};

} // namespace quarrow
