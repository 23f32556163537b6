// Makes thumbnails of the given files with the grid's own code (MakeThumbnail, as the loader
// calls it) and prints files per second: fresh (no shared cache), then the shared cache being
// filled, then read from the warm shared cache. With --loader, one fresh pass through the
// grid's ThumbnailLoader instead (its own workers and reads ahead; --threads is not used).
// Usage: bench_thumbnails [--threads N] [--side N] [--no-previews] [--loader] FILE...
#include "filename.h"
#include "sharedthumbnailcache.h"
#include "thumbnailloader.h"
#include "thumbnailmaker.h"

#include <atomic>
#include <cstdio>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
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

// Every file asked of a loader at once, as a grid showing them all would; the time until the
// last thumbnail has been delivered.
Pass RunLoader(const QStringList &files, int side, bool previews)
{
    ThumbnailLoader loader;
    loader.setOptions({nullptr, previews});
    QEventLoop loop;
    int failed = 0;
    QObject::connect(&loader, &ThumbnailLoader::finishedWork, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    QPixmap pixmap;
    for (const QString &file : files)
        loader.thumbnail(file, side, &pixmap);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    for (const QString &file : files)
        failed += loader.thumbnail(file, side, &pixmap) == ThumbnailLoader::State::Failed;
    return {seconds, failed, 0, 0};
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
    // No window is shown: the loader only needs pixmaps.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int threads = QThread::idealThreadCount();
    int side = 128;
    bool previews = true;
    bool loader = false;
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
        else if (args[i] == "--loader")
            loader = true;
        else
            files << args[i];
    }
    if (files.isEmpty() || threads < 1 || side < 1) {
        std::fprintf(stderr, "usage: bench_thumbnails [--threads N] [--side N] [--no-previews] "
                             "[--loader] FILE...\n");
        return 2;
    }
    if (loader) {
        std::printf("%lld files, %d-pixel thumbnails, through the loader\n",
                    (long long)files.size(), side);
        Print("fresh, loader", RunLoader(files, side, previews), files.size());
        return 0;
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
