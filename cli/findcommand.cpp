#include "findcommand.h"

#include "droppedpaths.h"
#include "filename.h"
#include "filterlistfile.h"
#include "formattables.h"
#include "searchrunner.h"

#include <filesystem>
#include <QEventLoop>
#include <QFutureWatcher>

namespace quarrow {

namespace {

/** Writes @p text, whose file names may hold escaped bytes, as the original bytes. */
void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = EncodeFileName(text);
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

void report(const FindStreams &streams, const QString &message)
{
    if (streams.showProgress)
        std::fputs("\r\033[K", streams.err);
    write(streams.err, QStringLiteral("quarrow-find: ") + message + u'\n');
}

NativePath nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toStdWString();
#else
    const QByteArray bytes = EncodeFileName(path);
    return NativePath(bytes.constData(), std::size_t(bytes.size()));
#endif
}

/** Writes the path of the file at @p position among the survivors, as the file system has it. */
void writePath(std::FILE *out, const SearchRun &run, qsizetype position)
{
#ifdef Q_OS_WIN
    write(out, QString::fromStdWString(run.pathAt(position)));
#else
    const NativePath &path = run.pathAt(position);
    std::fwrite(path.data(), 1, path.size(), out);
#endif
}

bool readRows(const FindOptions &options, const FindStreams &streams, FilterList &rows)
{
    for (const QString &file : options.filterFiles) {
        FilterList fileRows;
        QString error;
        if (!ReadFilterListFile(file, fileRows, &error)) {
            report(streams, QStringLiteral("cannot read filter list %1: %2").arg(file, error));
            return false;
        }
        rows += fileRows;
    }
    rows += options.extraRows;
    return true;
}

QStringList collectFiles(const FindOptions &options, const FindStreams &streams)
{
    const MaskList masks(options.masks.value_or(DropMask(QString())));
    WalkControl control;
    if (streams.showProgress) {
        control.progress = [&streams](const WalkProgress &p) {
            std::fprintf(streams.err, "\r\033[Kreading folders: %llu entries",
                         static_cast<unsigned long long>(p.folderEntries));
        };
    }
    QStringList files;
    for (const QString &path : options.paths) {
        std::error_code ec;
        if (!std::filesystem::exists(nativePath(path), ec)) {
            report(streams, QStringLiteral("%1: no such file or folder").arg(path));
            continue;
        }
        AddDroppedPaths({path}, masks, files, control);
    }
    if (streams.showProgress)
        std::fputs("\r\033[K", streams.err);
    return files;
}

SearchOutcome search(const QStringList &files, const FilterList &rows, const FindOptions &options,
                     SearchRunner &runner, const FindStreams &streams)
{
    std::vector<NativePath> native;
    native.reserve(std::size_t(files.size()));
    for (const QString &f : files)
        native.push_back(nativePath(f));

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
        std::move(native),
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

void printPaths(const SearchRun &run, std::FILE *out)
{
    for (qsizetype i = 0; i < run.count(); ++i) {
        writePath(out, run, i);
        std::fputc('\n', out);
    }
}

void printProperties(SearchRun &run, std::FILE *out)
{
    QFuture<FileFacts> facts = run.readFacts();
    facts.waitForFinished();
    for (qsizetype i = 0; i < run.count(); ++i) {
        const FileFacts f = facts.resultAt(i);
        const ImageProperties &p = f.properties;
        writePath(out, run, i);
        std::fprintf(out, "\t%d\t%d\t%d\t%d\t%d\t%d\t%lld\n", p.valid ? 1 : 0, p.width, p.height,
                     p.bitsPerSample, p.samplesPerPixel, p.dpiX, static_cast<long long>(f.size));
    }
}

} // namespace

int RunFind(const FindOptions &options, const FindStreams &streams)
{
    if (options.help) {
        write(streams.out, FindUsage());
        return FindSucceeded;
    }
    if (options.version) {
        std::fprintf(streams.out, "quarrow-find %s\n", QUARROW_VERSION);
        return FindSucceeded;
    }
    FilterList rows;
    if (!readRows(options, streams, rows))
        return FindFailed;
    const QStringList files = collectFiles(options, streams);
    if (rows.isEmpty() && !options.props) {
        // Nothing to test or read: the list is the answer, and 100,000 names need no run.
        for (const QString &file : files) {
            write(streams.out, file);
            std::fputc('\n', streams.out);
        }
        std::fflush(streams.out);
        return FindSucceeded;
    }

    SearchRunner runner;
    const SearchOutcome outcome = search(files, rows, options, runner, streams);
    if (outcome.status == SearchOutcome::Status::Failed) {
        report(streams, QStringLiteral("filter %1 (%2 %3), testing %4: %5")
                            .arg(outcome.failedRow + 1)
                            .arg(outcome.failedEntry.kind, outcome.failedEntry.params,
                                 files.value(outcome.failedFile), outcome.message));
        return FindFailed;
    }
    if (options.props)
        printProperties(*runner.run(), streams.out);
    else
        printPaths(*runner.run(), streams.out);
    std::fflush(streams.out);
    return FindSucceeded;
}

} // namespace quarrow
