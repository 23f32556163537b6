// A search session shown on the result page, as the main window runs it, followed by a scroll
// of the result grid from top to bottom.
// Prints the search time, how long after the run's end the first screen of thumbnails is
// complete, the longest GUI-thread stall (the largest gap between the ticks of a 10 ms timer,
// from START to the end of the scroll) and the peak resident memory.
// Usage: bench_resultgrid FOLDER   (under xvfb-run or with QT_QPA_PLATFORM=offscreen). Runs
// with a throw-away HOME, so the settings and the shared thumbnail cache start empty.
#include "appsettings.h"
#include "filterlistmodel.h"
#include "resultdelegate.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "searchfunnel.h"
#include "searchsession.h"
#include "thumbnailloader.h"

#include <cstdio>
#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFutureWatcher>
#include <QListView>
#include <QScrollBar>
#include <QtConcurrent/QtConcurrentRun>
#include <QTemporaryDir>
#include <QTimer>

using namespace quarrow;

namespace {

// What the result page must keep: the thumbnail cache's 64 MiB and the program itself fit
// well inside the memory bound.
constexpr int FirstScreenBoundMs = 300;
constexpr int StallBoundMs = 50;
constexpr int ResidentBoundMiB = 256;

long PeakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QStringList FilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

/** Whether every cell on screen shows its thumbnail (or its "cannot show" note). */
bool ScreenComplete(ResultGrid &grid, const ResultListModel &results)
{
    const auto [first, last] = grid.visibleRows();
    QPixmap pixmap;
    for (int row = first; row <= last; ++row) {
        if (grid.loader().thumbnail(results.files().at(row), grid.delegate().pictureSide(),
                                    &pixmap) == ThumbnailLoader::State::Pending)
            return false;
    }
    return true;
}

// The result page with the models the window owns, and the session that fills it.
struct Page
{
    AppSettings settings;
    FilterListModel filters;
    ResultListModel results;
    SearchSession session;
    ResultPage page{results, settings};
    SessionOutcome ended;
    QFutureWatcher<QList<FunnelFiles>> lines;

    Page()
    {
        // As the window does: the funnel's lines are made off the GUI thread.
        QObject::connect(&session, &SearchSession::ended, &page, [this](const SessionOutcome &o) {
            if (o.status == SessionOutcome::Status::Failed)
                std::fprintf(stderr, "%s\n", qPrintable(o.message));
            ended = o;
            lines.setFuture(QtConcurrent::run(FunnelLinesOf, o));
        });
        QObject::connect(&lines, &QFutureWatcher<QList<FunnelFiles>>::finished, &page,
                         [this] { page.showSearchEnded(ended, lines.result()); });
    }

    void start(const QStringList &files)
    {
        page.showSearchStarted();
        session.start(files, [this](int row) -> std::optional<FilterEntry> {
            if (row < 0 || row >= filters.rowCount())
                return std::nullopt;
            return filters.rows().at(row);
        });
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        qunsetenv(name);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_resultgrid FOLDER\n");
        return 2;
    }
    const QStringList files = FilesUnder(QString::fromLocal8Bit(argv[1]));
    Page page;
    page.page.resize(1024, 768);
    page.page.show();
    page.filters.setRows({{"Width", "Width1Cond=0;WidthCond=200;"},
                          {"ColorFormat", "Color=1;"},
                          {"FileSize", "FileSizeCond=0;FileSizeVal=10;"}});
    auto *view = page.page.findChild<QListView *>(QStringLiteral("ImageEnMView1"));
    ResultGrid &grid = page.page.grid();

    QElapsedTimer sinceTick, clock;
    qint64 longest = 0, searchMs = 0, firstScreenMs = -1;
    int firstScreenCells = 0;
    QTimer ticker, poll, scroll;
    ticker.setInterval(10);
    const bool verbose = qEnvironmentVariableIsSet("BENCH_VERBOSE");
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        longest = std::max(longest, gap);
        if (verbose && gap > 30)
            std::fprintf(stderr, "stall of %lld ms at %lld ms\n", (long long)gap,
                         (long long)clock.elapsed());
    });
    scroll.setInterval(16);
    QObject::connect(&scroll, &QTimer::timeout, [&] {
        QScrollBar *bar = view->verticalScrollBar();
        if (bar->value() >= bar->maximum()) {
            scroll.stop();
            longest = std::max(longest, sinceTick.elapsed());
            const long residentMiB = PeakResidentKiB() / 1024;
            std::printf(
                "files: %lld, survivors: %d, search: %lld ms, first screen: %lld ms "
                "after the run (%d cells), longest GUI stall: %lld ms, peak resident: %ld MiB\n",
                (long long)files.size(), page.results.rowCount(), (long long)searchMs,
                (long long)firstScreenMs, firstScreenCells, (long long)longest, residentMiB);
            const bool within = firstScreenMs <= FirstScreenBoundMs && longest <= StallBoundMs &&
                                residentMiB <= ResidentBoundMiB;
            std::printf("bounds (first screen %d ms, stall %d ms, resident %d MiB): %s\n",
                        FirstScreenBoundMs, StallBoundMs, ResidentBoundMiB,
                        within ? "kept" : "NOT kept");
            app.quit();
            return;
        }
        bar->setValue(bar->value() + bar->pageStep() / 2);
    });
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!ScreenComplete(grid, page.results))
            return;
        poll.stop();
        firstScreenMs = clock.elapsed();
        firstScreenCells = grid.visibleRows().second - grid.visibleRows().first + 1;
        if (verbose)
            std::fprintf(stderr, "first screen complete\n");
        scroll.start();
    });
    // The search counts until its result is shown, as the window's START does.
    QObject::connect(&page.lines, &QFutureWatcher<QList<FunnelFiles>>::finished, [&] {
        searchMs = clock.restart();
        if (verbose)
            std::fprintf(stderr, "search ended\n");
        poll.start();
    });
    QTimer::singleShot(100, [&] {
        ticker.start();
        sinceTick.start();
        clock.start();
        page.start(files);
    });
    return app.exec();
}
