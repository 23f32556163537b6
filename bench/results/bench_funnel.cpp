// The search funnel of the result page after a search with ROWS filter rows (default 100,000,
// the most the caps allow): the GUI-thread time to show it, to rewrite it in another language
// and to choose a line, each with the event-loop turns that follow (layout, paint), and the
// longest GUI-thread stall (the largest gap between the ticks of a 10 ms timer) meanwhile.
// The lines are made before the clock starts, as the main window makes them off the GUI thread.
// Usage: bench_funnel [ROWS [PICTURE.png]]   (under xvfb-run or with QT_QPA_PLATFORM=offscreen);
// with a picture file, the page is saved into it at the end.
#include "appsettings.h"
#include "filterbuilders.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "searchfunnel.h"
#include "searchsession.h"
#include "translatemessage.h"

#include <cstdio>
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>

using namespace quarrow;

namespace {

constexpr int StallBoundMs = 100;

FilterEntry RowOf(int i)
{
    switch (i % 5) {
    case 0:
        return WidthRow(0, 100 + i % 3000);
    case 1:
        return HeightRow(1, 50 + i % 2000);
    case 2:
        return LandscapePortraitRow(false);
    case 3:
        return WidthHeightRow(0, 640 + i % 100, 480);
    default:
        return FileSizeRow(0, 1 + i % 900);
    }
}

/** A finished search of ROWS rows over ROWS + 1,000 files: each row drops one file. */
SessionOutcome OutcomeOf(int rows)
{
    SessionOutcome outcome;
    const int survivors = 1000;
    qsizetype met = rows + survivors;
    for (int i = 0; i < rows; ++i) {
        outcome.funnel << FunnelStep{RowOf(i), met, met - 1};
        outcome.dropped << DroppedFile{QStringLiteral("/photos/dropped/IMG_%1.jpg").arg(i), i, {}};
        --met;
    }
    for (int i = 0; i < survivors; ++i) {
        outcome.survivors << QStringLiteral("/photos/kept/IMG_%1.jpg").arg(i);
        outcome.facts << FileFacts{};
    }
    return outcome;
}

/** The view of the funnel: found by its accessible name, as a screen reader finds it. */
QAbstractItemView *FunnelViewOf(const QWidget &page)
{
    for (auto *view : page.findChildren<QAbstractItemView *>()) {
        if (view->accessibleName() == u"Search funnel")
            return view;
    }
    return nullptr;
}

/** Times the GUI thread's work of one step: the call, then event-loop turns until it is idle. */
class Stopwatch
{
public:
    Stopwatch()
    {
        m_ticks.setInterval(10);
        QObject::connect(&m_ticks, &QTimer::timeout, [this] { tick(); });
    }

    /** Runs @p step; returns the time of the call itself. */
    template <typename Step> qint64 time(const char *name, QAbstractItemView *view, Step step)
    {
        m_longest = 0;
        QElapsedTimer call;
        call.start();
        m_last.start();
        m_ticks.start();
        step();
        const qint64 callMs = call.elapsed();
        settle(view);
        m_ticks.stop();
        tick();
        std::printf("%-22s call %6lld ms, until idle %6lld ms, longest stall %6lld ms\n", name,
                    (long long)callMs, (long long)call.elapsed(), (long long)m_longest);
        m_worst = std::max(m_worst, m_longest);
        return callMs;
    }

    qint64 worst() const { return m_worst; }

private:
    void tick() { m_longest = std::max(m_longest, m_last.restart()); }

    // Idle: the last line has its place (a layout in batches gives it one at its end) and the
    // scroll bar's range has stayed the same for 20 turns of the event loop, each painting what
    // changed.
    static void settle(QAbstractItemView *view)
    {
        int still = 0;
        int range = -1;
        while (still < 20) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            view->viewport()->repaint();
            const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
            const bool placed = !last.isValid() || view->visualRect(last).isValid();
            const int now = view->verticalScrollBar()->maximum();
            still = placed && now == range ? still + 1 : 0;
            range = now;
        }
    }

    QTimer m_ticks;
    QElapsedTimer m_last;
    qint64 m_longest = 0;
    qint64 m_worst = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const SessionOutcome outcome = OutcomeOf(rows);
    QList<FunnelFiles> lines = FunnelLinesOf(outcome);
    AppSettings settings;
    ResultListModel results;
    ResultPage page(results, settings);
    page.resize(1000, 700);
    page.show();
    QAbstractItemView *view = FunnelViewOf(page);
    if (!view) {
        std::fprintf(stderr, "no search funnel on the result page\n");
        return 1;
    }
    Stopwatch watch;
    watch.time("empty page", view, [] {});
    watch.time("show", view, [&] { page.showSearchEnded(outcome, std::move(lines)); });
    watch.time("language change", view, [&] {
        SetMessageLocale(QLocale(QLocale::German));
        page.retranslateCount();
    });
    watch.time("choose line 2", view, [&] { view->setCurrentIndex(view->model()->index(2, 0)); });
    watch.time("scroll to the end", view, [&] { view->scrollToBottom(); });
    watch.time("choose the last line", view, [&] {
        view->setCurrentIndex(view->model()->index(view->model()->rowCount() - 1, 0));
    });
    watch.time("choose the result", view,
               [&] { view->setCurrentIndex(view->model()->index(0, 0)); });
    if (argc > 2)
        page.grab().save(QString::fromLocal8Bit(argv[2]));
    std::printf("rows: %d, funnel lines: %d, longest GUI stall: %lld ms (bound %d ms): %s\n", rows,
                view->model()->rowCount(), (long long)watch.worst(), StallBoundMs,
                watch.worst() <= StallBoundMs ? "within" : "OVER");
    return 0;
}
