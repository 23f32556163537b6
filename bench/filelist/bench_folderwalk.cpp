// Times a folder walk of the given folder (all sub-folders, "*.*") against `find PATH -type f`.
// Usage: bench_folderwalk FOLDER [ROUNDS]
#include "folderwalk.h"

#include <cstdio>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

using namespace quarrow;

namespace {

double timeFind(const QString &folder, qsizetype &lines)
{
    QElapsedTimer t;
    t.start();
    QProcess find;
    find.start(QStringLiteral("find"), {folder, QStringLiteral("-type"), QStringLiteral("f")});
    find.waitForFinished(-1);
    lines = find.readAllStandardOutput().count('\n');
    return t.nsecsElapsed() / 1e6;
}

double timeWalk(const QString &folder, qsizetype &files)
{
    QElapsedTimer t;
    t.start();
    QStringList out;
    ScanFolderTree(folder, MaskList(u"*.*"), out);
    files = out.size();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_folderwalk FOLDER [ROUNDS]\n");
        return 2;
    }
    const int rounds = args.size() > 2 ? args[2].toInt() : 5;
    double bestFind = 1e18;
    double bestWalk = 1e18;
    qsizetype lines = 0;
    qsizetype files = 0;
    for (int i = 0; i < rounds; ++i) {
        bestFind = std::min(bestFind, timeFind(args[1], lines));
        bestWalk = std::min(bestWalk, timeWalk(args[1], files));
    }
    std::printf("find -type f: %lld entries, best %.1f ms\n", (long long)lines, bestFind);
    std::printf("ScanFolderTree: %lld files, best %.1f ms (%.2fx)\n", (long long)files, bestWalk,
                bestWalk / bestFind);
    return 0;
}
