// The floor for any tool that has to look into every file: walk the folders given and read
// the first 64 KiB of each regular file (-s BYTES: that many), on N threads (-j N, default 1).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

// Lists the files up front, so the threads share a fixed list. A root that cannot be opened adds
// nothing, and a failed step ends the walk of that root, keeping what was found.
static std::vector<fs::path> walk(const std::vector<std::string> &roots)
{
    std::vector<fs::path> files;
    for (const std::string &root : roots) {
        std::error_code ec;
        const auto options = fs::directory_options::skip_permission_denied;
        for (fs::recursive_directory_iterator it(root, options, ec), end; it != end;
             it.increment(ec)) {
            if (!ec && it->is_regular_file(ec))
                files.push_back(it->path());
        }
    }
    return files;
}

int main(int argc, char **argv)
{
    int threads = 1;
    std::size_t readSize = 64 * 1024;
    std::vector<std::string> roots;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without a value, falls through and is taken as a folder. Text that
        // is no number reads as 0 and is raised to 1.
        if (std::strcmp(argv[i], "-j") == 0 && i + 1 < argc)
            threads = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            readSize = std::size_t(std::max(1, std::atoi(argv[++i])));
        else
            roots.emplace_back(argv[i]);
    }
    const std::vector<fs::path> files = walk(roots);
    std::atomic<std::size_t> next{0};
    std::atomic<unsigned long long> bytes{0};
    auto work = [&] {
        std::vector<char> buffer(readSize);
        // The atomic increment hands each index to one thread, so no lock is needed and a slow
        // file holds up just its own thread.
        for (std::size_t i; (i = next++) < files.size();) {
            const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
            // A file that cannot be opened adds no bytes but still counts in the printed number of
            // files.
            if (fd < 0)
                continue;
            const ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n > 0)
                bytes += std::size_t(n);
            ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the main thread works too: -j 4 creates three threads.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    // The total is complete only after every thread has ended.
    for (std::thread &t : pool)
        t.join();
    std::printf("%zu files, %llu bytes read\n", files.size(), bytes.load());
    return 0;
}
