#include "searchfunnel.h"

#include "filterrowsentence.h"
#include "resultlistmodel.h"
#include "searchsession.h"
#include "translatemessage.h"

#include <QListWidget>
#include <QSet>
#include <QSignalBlocker>

namespace quarrow {

namespace {

bool IsUnreadable(const ResultFacts &facts)
{
    return facts.properties.unreadable != Unreadable::None;
}

} // namespace

SearchFunnel::SearchFunnel(QListWidget *list, ResultListModel &results, QObject *parent)
    : QObject(parent), m_list(list), m_results(results)
{
    connect(m_list, &QListWidget::currentRowChanged, this, &SearchFunnel::showLine);
    connect(&m_results, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) { forgetRows(first, last); });
    showNote(Note::NoSearchYet);
}

SearchFunnel::~SearchFunnel() = default;

QList<FunnelFiles> FunnelLinesOf(const SessionOutcome &outcome)
{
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
        const ResultFacts facts =
            i < outcome.facts.size() ? ResultFactsOf(outcome.facts.at(i)) : ResultFacts{};
        add(lines.first(), outcome.survivors.at(i), facts);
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
        clear();
        m_stoppedAfter = outcome.stoppedAfter;
        m_stoppedOf = outcome.stoppedOf;
        if (outcome.status == SessionOutcome::Status::Stopped)
            showNote(Note::Stopped);
        return;
    }
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_note = Note::None;
    m_steps = outcome.funnel;
    m_lines = std::move(lines);
    // A search that recorded no funnel has nothing to choose from but its result.
    if (!m_steps.isEmpty()) {
        for (qsizetype line = 0; line < m_lines.size(); ++line)
            m_list->addItem(QString());
        m_list->setCurrentRow(0);
        retranslate();
    }
    showLine(0);
}

void SearchFunnel::clear()
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_steps.clear();
    m_lines.clear();
    m_note = Note::None;
    m_results.clear();
}

void SearchFunnel::showNote(Note note)
{
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    m_note = note;
    auto *item = new QListWidgetItem(noteText(), m_list);
    item->setFlags(Qt::ItemIsEnabled);
}

QString SearchFunnel::noteText() const
{
    if (m_note == Note::NoSearchYet)
        return TranslateMessage(QStringLiteral("No search yet: press START (Ctrl+Return)."));
    const QLocale numbers = MessageLocale();
    return TranslateMessage(QStringLiteral("Stopped after %1 of %2 files."))
        .arg(numbers.toString(m_stoppedAfter), numbers.toString(m_stoppedOf));
}

QString SearchFunnel::countText() const
{
    const int line = m_list->currentRow();
    const int count = m_results.rowCount();
    if (line <= 0 || line >= m_lines.size())
        return FileCountText(count);
    if (line == unreadableLine())
        return TranslateMessage(QStringLiteral("Files that could not be read: %1")).arg(count);
    return TranslateMessage(QStringLiteral("Files dropped by row %1: %2")).arg(line).arg(count);
}

QString SearchFunnel::headingText() const
{
    const int line = m_list->currentRow();
    if (line <= 0 || line >= m_lines.size())
        return TranslateMessage(QStringLiteral("Search result."));
    return lineText(line).replace(u'\n', QStringLiteral(", "));
}

QString SearchFunnel::lineText(int line) const
{
    const QLocale numbers = MessageLocale();
    const QString files = numbers.toString(m_lines.at(line).paths.size());
    if (line == 0)
        return TranslateMessage(QStringLiteral("Files in the result: %1")).arg(files);
    if (line == unreadableLine())
        return TranslateMessage(QStringLiteral("Could not be read: %1")).arg(files);
    const FunnelStep &step = m_steps.at(line - 1);
    const QString kept = TranslateMessage(QStringLiteral("%1 of %2 kept"))
                             .arg(numbers.toString(step.kept), numbers.toString(step.met));
    return QStringLiteral("%1. %2\n%3")
        .arg(QString::number(line), FilterRowSentence(step.row), kept);
}

void SearchFunnel::retranslate()
{
    if (m_note != Note::None) {
        m_list->item(0)->setText(noteText());
        return;
    }
    for (int line = 0; line < m_list->count(); ++line)
        m_list->item(line)->setText(lineText(line));
}

void SearchFunnel::showLine(int line)
{
    if (line < 0 || line >= m_lines.size())
        return;
    const FunnelFiles &files = m_lines.at(line);
    m_results.setResults(files.paths, files.facts);
}

void SearchFunnel::forgetRows(int first, int last)
{
    const QStringList &shown = m_results.files();
    const QSet<QString> gone(shown.cbegin() + first, shown.cbegin() + last + 1);
    for (FunnelFiles &line : m_lines) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i < line.paths.size(); ++i) {
            if (gone.contains(line.paths.at(i)))
                continue;
            line.paths[kept] = line.paths.at(i);
            line.facts[kept] = line.facts.at(i);
            ++kept;
        }
        line.paths.resize(kept);
        line.facts.resize(kept);
    }
}

} // namespace quarrow
