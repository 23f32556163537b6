// Makes thumbnails of the given files with the grid's own code (MakeThumbnail, as the loader
// calls it) and prints files per second: fresh (no shared cache), then the shared cache being
// filled, then read from the warm shared cache.
// Usage: bench_thumbnails [--threads N] [--side N] [--no-previews] FILE...
#include "filename.h"
#include "sharedthumbnailcache.h"
#include "thumbnailmaker.h"

#include <atomic>
#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QTemporaryDir>
#include <QThreadPool>

using namespace quarrow;

namespace {

struct Pass
{
    double seconds = 0;
    int failed = 0;
    int fromCache = 0;
    int fromPreview = 0;
};

Pass Run(const QStringList &files, int side, const ThumbnailOptions &options, QThreadPool &pool)
{
    std::atomic<int> failed = 0, cached = 0, preview = 0;
    QElapsedTimer timer;
    timer.start();
    QtConcurrent::blockingMap(&pool, files, [&](const QString &file) {
        const Thumbnail t = MakeThumbnail(file, side, options);
        failed += t.image.isNull();
        cached += t.source == ThumbnailSource::SharedCache;
        preview += t.source == ThumbnailSource::EmbeddedPreview;
    });
    return {timer.nsecsElapsed() / 1e9, failed, cached, preview};
}

void Print(const char *name, const Pass &pass, qsizetype files)
{
    std::printf("%-28s %8.3f s %9.1f files/s  (%d failed, %d from previews, %d from the cache)\n",
                name, pass.seconds, files / pass.seconds, pass.failed, pass.fromPreview,
                pass.fromCache);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int threads = QThread::idealThreadCount();
    int side = 128;
    bool previews = true;
    QStringList files;
    // Decoded by hand: arguments() would lose the bytes of a name that is not UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << DecodeFileName(argv[i]);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--threads" && i + 1 < args.size())
            threads = args[++i].toInt();
        else if (args[i] == "--side" && i + 1 < args.size())
            side = args[++i].toInt();
        else if (args[i] == "--no-previews")
            previews = false;
        else
            files << args[i];
    }
    if (files.isEmpty() || threads < 1 || side < 1) {
        std::fprintf(stderr, "usage: bench_thumbnails [--threads N] [--side N] [--no-previews] "
                             "FILE...\n");
        return 2;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    QTemporaryDir cacheDir;
    const SharedThumbnailCache cache(cacheDir.path());
    std::printf("%lld files, %d-pixel thumbnails, %d threads\n", (long long)files.size(), side,
                threads);
    Print("fresh (no shared cache)", Run(files, side, {nullptr, previews}, pool), files.size());
    Print("fresh, filling the cache", Run(files, side, {&cache, previews}, pool), files.size());
    Print("warm shared cache", Run(files, side, {&cache, previews}, pool), files.size());
    return 0;
}
