#include "findcommand.h"

#include "droppedpaths.h"
#include "filename.h"
#include "filtercheck.h"
#include "filterlistfile.h"
#include "filterrowsentence.h"
#include "findoutput.h"
#include "formattables.h"
#include "searchrunner.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <QEventLoop>
#include <QFutureWatcher>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quarrow {

namespace {

/** A row to apply and where it came from, for messages. */
struct SourcedRow
{
    FilterEntry row;
    QString source;
};

/** Writes @p text, whose file names may hold escaped bytes, as the original bytes. */
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = EncodeFileName(text);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

/** @p name or other text from outside, with its control characters escaped for a message. */
QString shown(const QString &name)
{
    return DecodeFileName(TerminalSafeName(EncodeFileName(name)));
}

void report(const FindStreams &streams, const QString &message)
{
    if (streams.showProgress)
        std::fputs("\r\033[K", streams.err);
    write(streams.err, QStringLiteral("quarrow-find: ") + message + u'\n');
}

#ifdef Q_OS_WIN
QByteArray nameBytes(const NativePath &path)
{
    return EncodeFileName(QString::fromStdWString(path));
}
#else
QByteArrayView nameBytes(const NativePath &path)
{
    return QByteArrayView(path.data(), qsizetype(path.size()));
}
#endif

/** The rows of the filter list files, then those of the command line; nothing on failure. */
std::optional<QList<SourcedRow>> readRows(const FindOptions &options, const FindStreams &streams)
{
    QList<SourcedRow> rows;
    for (const QString &file : options.filterFiles) {
        FilterList fileRows;
        QString error;
        if (!ReadFilterListFile(file, fileRows, &error)) {
            report(streams,
                   QStringLiteral("cannot read filter list %1: %2").arg(shown(file), shown(error)));
            return std::nullopt;
        }
        for (qsizetype i = 0; i < fileRows.size(); ++i)
            rows.append(
                {fileRows[i],
                 QStringLiteral("%1 line %2").arg(shown(file), QString::number(2 * i + 1))});
    }
    for (const CommandRow &row : options.commandRows)
        rows.append({row.row, row.source});
    return rows;
}

/** How many rows with problems are reported one by one; the rest are counted in one line. */
constexpr qsizetype kListedRowProblems = 10;

/** Whether a row with problems stops the run, and with which exit status. */
enum class RowVerdict
{
    Usable,    ///< applied; its problems are warnings
    Refused,   ///< cannot be applied, or passes every file under --strict
    Malformed, ///< mistyped so that it would pass every file, without --lenient
};

RowVerdict judgeRow(const FilterRowCheck &check, const FindOptions &options)
{
    if (check.malformed && !options.lenient)
        return RowVerdict::Malformed;
    if (check.error || (options.strict && !check.warnings.isEmpty()))
        return RowVerdict::Refused;
    return RowVerdict::Usable;
}

/** Reports what is wrong with @p row, labelled @p label. */
void reportRow(const FilterRowCheck &check, const QString &label, RowVerdict verdict,
               const FindStreams &streams)
{
    if (check.error)
        report(streams, QStringLiteral("%1: the value '%2' of key '%3' is not a whole number")
                            .arg(label, shown(check.error->valueText), check.error->key));
    const QString consequence = verdict == RowVerdict::Malformed
                                    ? QStringLiteral("The row would let every file pass "
                                                     "(--lenient allows that).")
                                    : QStringLiteral("The row lets every file pass.");
    for (const QString &warning : check.warnings) {
        const QString end = warning.endsWith(u'?') ? QStringLiteral(" ") : QStringLiteral(". ");
        report(streams,
               QStringLiteral("%1%2: %3%4%5")
                   .arg(verdict == RowVerdict::Usable ? QStringLiteral("warning: ") : QString(),
                        label, shown(warning), end, consequence));
    }
    for (const QString &note : check.notes)
        report(streams, QStringLiteral("warning: %1: %2.").arg(label, shown(note)));
}

/**
 * Reports what is wrong with each row, the first kListedRowProblems one by one and the others
 * in a count; the verdict of the worst row.
 */
RowVerdict checkRows(const QList<SourcedRow> &rows, const FindOptions &options,
                     const FindStreams &streams)
{
    RowVerdict worst = RowVerdict::Usable;
    qsizetype faulty = 0;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const FilterRowCheck check = CheckFilterRow(rows[i].row);
        if (!check.error && check.warnings.isEmpty() && check.notes.isEmpty())
            continue;
        const RowVerdict verdict = judgeRow(check, options);
        if (++faulty <= kListedRowProblems)
            reportRow(check,
                      QStringLiteral("filter %1 (%2 '%3', from %4)")
                          .arg(QString::number(i + 1), shown(rows[i].row.kind),
                               shown(rows[i].row.params), rows[i].source),
                      verdict, streams);
        worst = std::max(worst, verdict);
    }
    if (faulty > kListedRowProblems)
        report(streams,
               QStringLiteral("%1%2 more filter rows have problems like those above; "
                              "they are not listed.")
                   .arg(worst == RowVerdict::Usable ? QStringLiteral("warning: ") : QString(),
                        QString::number(faulty - kListedRowProblems)));
    return worst;
}

/** Why @p path cannot be searched, or an empty text. */
QString pathTrouble(const NativePath &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("no such file or folder")
                               : QString::fromLocal8Bit(std::strerror(errno));
    if (::access(path.c_str(), S_ISDIR(st.st_mode) ? R_OK | X_OK : R_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
#else
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return QStringLiteral("no such file or folder");
#endif
    return QString();
}

/**
 * Passes the files the paths name to @p found, in order; @p trouble is set when a path is
 * missing or cannot be read. @p progress: show the folders being read on the terminal.
 */
void walkPaths(const FindOptions &options, const FindStreams &streams, bool progress,
               const FoundFile &found, bool &trouble)
{
    const MaskList masks(options.masks.value_or(DropMask(QString())));
    WalkControl control;
    if (progress) {
        control.progress = [&streams](const WalkProgress &p) {
            std::fprintf(streams.err, "\r\033[Kreading folders: %llu entries",
                         static_cast<unsigned long long>(p.folderEntries));
        };
    }
    qint64 tooLong = 0;
    control.pathTooLong = [&tooLong](const QString &) { ++tooLong; };
    for (const QString &path : options.paths) {
        const NativePath native = NativeFileName(path);
        if (const QString problem = pathTrouble(native); !problem.isEmpty()) {
            report(streams, QStringLiteral("%1: %2").arg(shown(path), problem));
            trouble = true;
            continue;
        }
        WalkDroppedPath(native, masks, found, control);
    }
    if (progress)
        std::fputs("\r\033[K", streams.err);
    if (tooLong > 0)
        report(streams, QStringLiteral("%1 folder(s) not read: path too long").arg(tooLong));
}

SearchOutcome search(std::vector<NativePath> files, const FilterList &rows,
                     const FindOptions &options, SearchRunner &runner, const FindStreams &streams)
{
    SearchOutcome outcome;
    QEventLoop loop;
    int row = 0;
    QObject::connect(&runner, &SearchRunner::finished, &loop, [&](const SearchOutcome &o) {
        outcome = o;
        loop.quit();
    });
    if (streams.showProgress) {
        QObject::connect(&runner, &SearchRunner::passStarted, &loop, [&row](int r) { row = r; });
        QObject::connect(&runner, &SearchRunner::progressChanged, &loop, [&](int percent) {
            std::fprintf(streams.err, "\r\033[Kfilter %d of %lld: %d%%", row + 1,
                         static_cast<long long>(rows.size()), percent);
        });
    }
    runner.start(
        std::move(files),
        [&rows](int r) -> std::optional<FilterEntry> {
            if (r < rows.size())
                return rows[r];
            return std::nullopt;
        },
        options.jobs);
    loop.exec();
    if (streams.showProgress)
        std::fputs("\r\033[K", streams.err);
    return outcome;
}

void printSurvivors(SearchRun &run, const FindOptions &options, FindPrinter &printer)
{
    if (options.output == FindOutput::Paths) {
        for (qsizetype i = 0; i < run.count(); ++i)
            printer.printPath(nameBytes(run.pathAt(i)));
        return;
    }
    QFuture<FileFacts> facts = run.readFacts();
    facts.waitForFinished();
    printer.printHeader();
    for (qsizetype i = 0; i < run.count(); ++i)
        printer.printFacts(nameBytes(run.pathAt(i)), facts.resultAt(i));
}

/** Reads every file's facts, properties included, and the dropped files' too. */
struct ExplainedFiles
{
    std::vector<qsizetype> kept; ///< survivors, as indexes into the searched list
    QList<FileFacts> keptFacts;
    std::vector<DroppedEntry> dropped; ///< in list order
};

ExplainedFiles readEveryFile(SearchRun &run)
{
    QFuture<FileFacts> facts = run.readFacts();
    QFuture<void> dropped = run.readDroppedProperties();
    facts.waitForFinished();
    dropped.waitForFinished();
    return {run.survivors(), facts.results(), run.dropped()};
}

/** One line per step of @p funnel: the row in words, where it came from, and what it kept. */
void printFunnel(const std::vector<FunnelStep> &funnel, const QList<SourcedRow> &rows,
                 const FindStreams &streams)
{
    for (qsizetype i = 0; i < qsizetype(funnel.size()); ++i) {
        const FunnelStep &step = funnel[std::size_t(i)];
        write(streams.err,
              QStringLiteral("filter %1 (%2, from %3): %4 of %5 kept\n")
                  .arg(QString::number(i + 1), shown(FilterRowSentence(step.row)),
                       rows.at(i).source, QString::number(step.kept), QString::number(step.met)));
    }
}

/**
 * Prints every file the run met, in list order, with its verdict, then the funnel of
 * @p rows and the number of files that could not be read on the error stream; returns the
 * number of files that passed.
 */
qsizetype printExplained(SearchRun &run, const QList<SourcedRow> &rows, FindPrinter &printer,
                         const FindStreams &streams)
{
    const ExplainedFiles files = readEveryFile(run);
    qsizetype unreadable = 0;
    const auto print = [&](QByteArrayView name, const FileFacts &facts, FindVerdict verdict) {
        printer.printVerdict(name, facts, verdict);
        unreadable += UnreadableReason(facts).has_value();
    };
    printer.printHeader();
    std::size_t k = 0;
    auto d = files.dropped.cbegin();
    while (k < files.kept.size() || d != files.dropped.cend()) {
        if (d == files.dropped.cend() || (k < files.kept.size() && files.kept[k] < d->index)) {
            print(nameBytes(run.pathAt(qsizetype(k))), files.keptFacts.at(qsizetype(k)), {});
            ++k;
        } else {
            print(nameBytes(d->path), d->facts, {d->pass, rows.at(d->pass).row.kind});
            ++d;
        }
    }
    std::fflush(streams.out);
    printFunnel(run.funnel(), rows, streams);
    write(streams.err, QStringLiteral("%1 of %2 files could not be read\n")
                           .arg(QString::number(unreadable),
                                QString::number(files.kept.size() + files.dropped.size())));
    return qsizetype(files.kept.size());
}

FilterList plainRows(const QList<SourcedRow> &rows)
{
    FilterList plain;
    plain.reserve(rows.size());
    for (const SourcedRow &row : rows)
        plain.append(row.row);
    return plain;
}

/**
 * Walks the paths, searches and prints; the number of files that passed, or nothing when the
 * run failed. @p trouble is set when a path is missing or cannot be read.
 */
std::optional<qsizetype> findAndPrint(const QList<SourcedRow> &sourcedRows,
                                      const FindOptions &options, const FindStreams &streams,
                                      bool &trouble)
{
    const FilterList rows = plainRows(sourcedRows);
    FindPrinter printer(options, streams.out, streams.terminalOut);
    if (rows.isEmpty() && options.output == FindOutput::Paths && !options.explain) {
        // Nothing to test or read: each name is printed as the walk meets it. Names on the
        // terminal show the progress themselves.
        walkPaths(
            options, streams, streams.showProgress && !streams.terminalOut,
            [&printer](std::string_view path) { printer.printPath(path); }, trouble);
        return printer.printed();
    }
    std::vector<NativePath> files;
    walkPaths(
        options, streams, streams.showProgress,
        [&files](std::string_view path) { files.emplace_back(path); }, trouble);
    SearchRunner runner;
    runner.setSizeBasis(options.storedSize ? SizeBasis::Stored : SizeBasis::Shown);
    const SearchOutcome outcome = search(std::move(files), rows, options, runner, streams);
    if (outcome.status == SearchOutcome::Status::Failed) {
        report(streams,
               QStringLiteral("filter %1 (%2 '%3'), testing %4: %5")
                   .arg(QString::number(outcome.failedRow + 1), shown(outcome.failedEntry.kind),
                        shown(outcome.failedEntry.params),
                        shown(DecodeFileName(nameBytes(outcome.failedPath))), outcome.message));
        return std::nullopt;
    }
    if (options.explain)
        return printExplained(*runner.run(), sourcedRows, printer, streams);
    printSurvivors(*runner.run(), options, printer);
    return printer.printed();
}

} // namespace

int RunFind(const FindOptions &options, const FindStreams &streams)
{
    if (options.help) {
        write(streams.out, FindUsage());
        return FindFound;
    }
    if (options.version) {
        std::fprintf(streams.out, "quarrow-find %s\n", QUARROW_VERSION);
        return FindFound;
    }
    const std::optional<QList<SourcedRow>> rows = readRows(options, streams);
    if (!rows)
        return FindTrouble;
    switch (checkRows(*rows, options, streams)) {
    case RowVerdict::Malformed:
        return FindRowMalformed;
    case RowVerdict::Refused:
        return FindRowRefused;
    case RowVerdict::Usable:
        break;
    }
    if (options.printFilters) {
        const QByteArray list = FilterListFileBytes(plainRows(*rows));
        std::fwrite(list.constData(), 1, std::size_t(list.size()), streams.out);
        return FindFound;
    }
    bool trouble = false;
    const std::optional<qsizetype> printed = findAndPrint(*rows, options, streams, trouble);
    std::fflush(streams.out);
    if (!printed)
        return FindRowRefused;
    if (trouble)
        return FindTrouble;
    return *printed > 0 ? FindFound : FindNothing;
}

} // namespace quarrow
