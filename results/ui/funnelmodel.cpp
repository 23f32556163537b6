#include "funnelmodel.h"

#include "filterrowsentence.h"
#include "translatemessage.h"

#include <QSet>

namespace quarrow {

void FunnelModel::setLines(QList<FunnelStep> steps, QList<FunnelFiles> lines)
{
    beginResetModel();
    m_note = Note::None;
    m_steps = std::move(steps);
    m_lines = std::move(lines);
    endResetModel();
}

void FunnelModel::setNote(Note note, qsizetype after, qsizetype of)
{
    beginResetModel();
    m_steps.clear();
    m_lines.clear();
    m_note = note;
    m_stoppedAfter = after;
    m_stoppedOf = of;
    endResetModel();
}

void FunnelModel::forget(const QSet<QString> &gone)
{
    for (int line = 0; line < lineCount(); ++line) {
        FunnelFiles &files = m_lines[line];
        qsizetype kept = 0;
        for (qsizetype i = 0; i < files.paths.size(); ++i) {
            if (gone.contains(files.paths.at(i)))
                continue;
            files.paths[kept] = files.paths.at(i);
            files.facts[kept] = files.facts.at(i);
            ++kept;
        }
        const bool changed = kept != files.paths.size();
        files.paths.resize(kept);
        files.facts.resize(kept);
        if (changed && (line == 0 || isUnreadableLine(line)))
            countChanged(line);
    }
}

QString FunnelModel::lineText(int line) const
{
    const QLocale numbers = MessageLocale();
    const QString files = numbers.toString(m_lines.at(line).paths.size());
    if (line == 0)
        return TranslateMessage(QStringLiteral("Files in the result: %1")).arg(files);
    if (isUnreadableLine(line))
        return TranslateMessage(QStringLiteral("Could not be read: %1")).arg(files);
    const FunnelStep &step = m_steps.at(line - 1);
    const QString kept = TranslateMessage(QStringLiteral("%1 of %2 kept"))
                             .arg(numbers.toString(step.kept), numbers.toString(step.met));
    return QStringLiteral("%1. %2\n%3")
        .arg(QString::number(line), FilterRowSentence(step.row), kept);
}

QString FunnelModel::noteText() const
{
    if (m_note == Note::NoSearchYet)
        return TranslateMessage(QStringLiteral("No search yet: press START (Ctrl+Return)."));
    const QLocale numbers = MessageLocale();
    return TranslateMessage(QStringLiteral("Stopped after %1 of %2 files."))
        .arg(numbers.toString(m_stoppedAfter), numbers.toString(m_stoppedOf));
}

// A reset would lose the chosen line; a layout change keeps it and has the view measure the
// new texts.
void FunnelModel::retranslate()
{
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

// The filter rows' lines count what their pass met and kept, which stays as it was.
void FunnelModel::countChanged(int line)
{
    if (line < rowCount())
        Q_EMIT dataChanged(index(line), index(line), {Qt::DisplayRole});
}

int FunnelModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    if (m_note != Note::None)
        return 1;
    // A search that recorded no funnel has nothing to choose from but its result.
    return m_steps.isEmpty() ? 0 : lineCount();
}

QVariant FunnelModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
        return {};
    return m_note != Note::None ? noteText() : lineText(index.row());
}

Qt::ItemFlags FunnelModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    // The note stands in place of a funnel: it can be read, not chosen.
    return m_note != Note::None ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quarrow
