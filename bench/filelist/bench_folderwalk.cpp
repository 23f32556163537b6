// Times the folder walk (ScanFolderTree, all sub-folders, mask "*") against a plain
// std::filesystem::recursive_directory_iterator walk, both in this process, both collecting
// the paths of the regular files into memory and printing nothing. One warm-up round each,
// then ROUNDS rounds (default 5); prints the best and the median of each and fails when the
// two walks do not find the same number of files.
// Usage: bench_folderwalk FOLDER [ROUNDS]
#include "folderwalk.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <string>
#include <vector>

using namespace quarrow;

namespace {

struct Timing
{
    std::vector<double> ms;
    qsizetype files = -1;

    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

// Runs @p walk once to warm the cache, then @p rounds times; a walk returns its file count.
Timing measure(const std::function<qsizetype()> &walk, int rounds)
{
    Timing t;
    t.files = walk();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        const qsizetype files = walk();
        t.ms.push_back(timer.nsecsElapsed() / 1e6);
        if (files != t.files)
            t.files = -1;
    }
    return t;
}

qsizetype scanFolderTree(const QString &folder)
{
    QStringList out;
    ScanFolderTree(folder, MaskList(u"*"), out);
    return out.size();
}

qsizetype directoryIterator(const std::string &folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    const auto options = fs::directory_options::follow_directory_symlink |
                         fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator it(folder, options, ec), end; it != end;
         it.increment(ec)) {
        if (!ec && it->is_regular_file(ec))
            out.push_back(it->path().native());
    }
    return qsizetype(out.size());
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
    const int rounds = std::max(1, args.size() > 2 ? args[2].toInt() : 5);
    const std::string native = QFile::encodeName(args[1]).toStdString();
    const Timing plain = measure([&] { return directoryIterator(native); }, rounds);
    const Timing walk = measure([&] { return scanFolderTree(args[1]); }, rounds);
    std::printf("recursive_directory_iterator: %lld files, best %.1f ms, median %.1f ms\n",
                (long long)plain.files, plain.best(), plain.median());
    std::printf("ScanFolderTree: %lld files, best %.1f ms, median %.1f ms (%.2fx)\n",
                (long long)walk.files, walk.best(), walk.median(), walk.best() / plain.best());
    if (plain.files < 0 || walk.files != plain.files) {
        std::fprintf(stderr, "bench_folderwalk: the walks found different numbers of files\n");
        return 1;
    }
    return 0;
}
