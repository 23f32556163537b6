// Sorting ResultList: the time each sort key takes on a made-up result of ROWS files (default
// 100,000) in 1,000 folders, both directions, through the model as the "Sort" menu does it.
// Usage: bench_resultsort [ROWS]
#include "resultlistmodel.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimeZone>

using namespace quarrow;

namespace {

// Appends to both lists in step, so files[i] and facts[i] describe the same row. The fixed seed
// gives the same rows on every run with the same count, which keeps timings comparable.
void MakeResult(int rows, QStringList &files, QList<ResultFacts> &facts)
{
    QRandomGenerator random(23);
    const QDateTime start(QDate(2020, 1, 1), QTime(0, 0), QTimeZone::utc());
    for (int i = 0; i < rows; ++i) {
        files << QStringLiteral("/photos/Trip %1/IMG_%2.jpg")
                     .arg(random.bounded(1000))
                     .arg(random.bounded(100000));
        ResultFacts f;
        // About one row in 50 is marked not known, though its other fields are filled all the
        // same.
        f.known = random.bounded(50) != 0;
        f.size = random.bounded(1 << 24);
        // 200,000,000 seconds is about 2,314 days, so the dates spread from 2020 into 2026.
        f.modified = start.addSecs(random.bounded(200'000'000));
        f.properties = {
            random.bounded(20) != 0, random.bounded(1, 8000), random.bounded(1, 6000), 8, 3, 72};
        facts << f;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Text that is no number gives 0, and the sorts then run on an empty result.
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QStringList files;
    QList<ResultFacts> facts;
    MakeResult(rows, files, facts);
    ResultListModel model;
    model.setResults(files, facts);
    // Indexed by the SortKey value, so the order here must match that enum. The loop starts at 1,
    // so entry 0 is not printed.
    const char *names[] = {"list order", "name",   "folder", "date",
                           "file size",  "pixels", "width",  "height"};
    qint64 slowest = 0;
    for (int key = 1; key <= int(SortKey::Height); ++key) {
        for (const bool descending : {false, true}) {
            QElapsedTimer timer;
            timer.start();
            model.setOrder({SortKey(key), descending});
            const qint64 ms = timer.elapsed();
            slowest = std::max(slowest, ms);
            std::printf("%-10s %-10s %6lld ms\n", names[key],
                        descending ? "descending" : "ascending", static_cast<long long>(ms));
            // Runs after the time was read, so it is not counted, and the next sort does not start
            // from the order just made.
            model.setOrder({});
        }
    }
    std::printf("rows: %d, slowest sort: %lld ms\n", rows, static_cast<long long>(slowest));
    return 0;
}
