#include "searchfunnel.h"

#include "funnelmodel.h"
#include "resultlistmodel.h"
#include "searchsession.h"
#include "translatemessage.h"

#include <QListView>
#include <QSet>
#include <QStyledItemDelegate>

namespace quarrow {

namespace {

bool IsUnreadable(const ResultFacts &facts)
{
    return facts.properties.unreadable != Unreadable::None;
}

/**
 * Measures each line at the width it is painted at. Some of QListView's layouts measure at the
 * whole viewport's width, without the spacing on either side, and a sentence that wraps there
 * to one line fewer than it is painted in would lose its last line: the count of what it kept.
 */
class LineDelegate : public QStyledItemDelegate
{
public:
    explicit LineDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem painted(option);
        painted.rect.setWidth(m_view->viewport()->width() - 2 * m_view->spacing());
        return QStyledItemDelegate::sizeHint(painted, index);
    }

private:
    QListView *m_view;
};

} // namespace

SearchFunnel::SearchFunnel(QListView *list, ResultListModel &results, QObject *parent)
    : QObject(parent), m_list(list), m_results(results), m_model(new FunnelModel(this))
{
    m_list->setModel(m_model);
    m_list->setItemDelegate(new LineDelegate(m_list));
    // A filter row's line wraps to as many lines as its sentence needs, so each line is
    // measured; a long funnel is measured a batch at a time between events, the lines in
    // sight first.
    m_list->setLayoutMode(QListView::Batched);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showLine(current.row()); });
    connect(&m_results, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    m_model->setNote(FunnelModel::Note::NoSearchYet);
}

SearchFunnel::~SearchFunnel() = default;

QList<FunnelFiles> FunnelLinesOf(const SessionOutcome &outcome)
{
    // Three filter rows give five lines: 0 is the result, 1 to 3 are the rows and 4 is the
    // unreadable files. The list is not resized after this, which keeps the reference to its last
    // line valid.
    QList<FunnelFiles> lines(outcome.funnel.size() + 2);
    const auto add = [](FunnelFiles &line, const QString &path, const ResultFacts &facts) {
        line.paths << path;
        line.facts << facts;
    };
    // Each line's room first: growing lists of 100,000 files would copy them over and over.
    const auto reserve = [](FunnelFiles &line, qsizetype count) {
        line.paths.reserve(count);
        line.facts.reserve(count);
    };
    reserve(lines.first(), outcome.survivors.size());
    for (qsizetype step = 0; step < outcome.funnel.size(); ++step)
        reserve(lines[step + 1], outcome.funnel.at(step).met - outcome.funnel.at(step).kept);
    FunnelFiles &unreadable = lines.last();
    for (qsizetype i = 0; i < outcome.survivors.size(); ++i) {
        // A survivor without recorded facts gets default ones, so paths and facts stay equally
        // long.
        const ResultFacts facts =
            i < outcome.facts.size() ? ResultFactsOf(outcome.facts.at(i)) : ResultFacts{};
        add(lines.first(), outcome.survivors.at(i), facts);
        // An unreadable file is listed twice, here and in the line of its outcome.
        if (IsUnreadable(facts))
            add(unreadable, outcome.survivors.at(i), facts);
    }
    for (const DroppedFile &dropped : outcome.dropped) {
        const ResultFacts facts = ResultFactsOf(dropped.facts);
        if (dropped.row >= 0 && dropped.row < outcome.funnel.size())
            add(lines[dropped.row + 1], dropped.path, facts);
        if (IsUnreadable(facts))
            add(unreadable, dropped.path, facts);
    }
    return lines;
}

void SearchFunnel::show(const SessionOutcome &outcome, QList<FunnelFiles> lines)
{
    if (outcome.status != SessionOutcome::Status::Finished) {
        m_results.clear();
        if (outcome.status == SessionOutcome::Status::Stopped)
            m_model->setNote(FunnelModel::Note::Stopped, outcome.stoppedAfter, outcome.stoppedOf);
        else
            m_model->setLines({}, {});
        return;
    }
    m_model->setLines(outcome.funnel, std::move(lines));
    // The reset left no line current: choosing the first one shows the result.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
    else
        showLine(0);
}

void SearchFunnel::clear()
{
    m_model->setLines({}, {});
    m_results.clear();
}

int SearchFunnel::chosenLine() const
{
    const int line = m_list->currentIndex().row();
    return line < m_model->lineCount() ? line : -1;
}

QString SearchFunnel::countText() const
{
    const int line = chosenLine();
    const int count = m_results.rowCount();
    if (line <= 0)
        return FileCountText(count);
    if (m_model->isUnreadableLine(line))
        return TranslateMessage(QStringLiteral("Files that could not be read: %1")).arg(count);
    return TranslateMessage(QStringLiteral("Files dropped by row %1: %2")).arg(line).arg(count);
}

QString SearchFunnel::headingText() const
{
    const int line = chosenLine();
    if (line <= 0)
        return TranslateMessage(QStringLiteral("Search result."));
    return m_model->lineText(line).replace(u'\n', QStringLiteral(", "));
}

void SearchFunnel::retranslate()
{
    m_model->retranslate();
}

void SearchFunnel::showLine(int line)
{
    if (line < 0 || line >= m_model->lineCount())
        return;
    const FunnelFiles &files = m_model->filesOf(line);
    m_results.setResults(files.paths, files.facts);
}

void SearchFunnel::forgetRows(int first, int last)
{
    const QStringList &shown = m_results.files();
    m_model->forget(QSet<QString>(shown.cbegin() + first, shown.cbegin() + last + 1));
}

} // namespace quarrow
