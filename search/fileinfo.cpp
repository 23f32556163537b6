#include "fileinfo.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quarrow {

std::optional<FileStat> StatRegularFile(const NativePath &path)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStat{qint64(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
#else
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return std::nullopt;
    return FileStat{qint64(size), qint64(time.time_since_epoch().count())};
#endif
}

} // namespace quarrow
