/*
 * Works out where the index database lives and handles it together with the side files SQLite
 * keeps next to it in WAL mode. Failures come back as error codes rather than exceptions.
 */
#include "indexfile.h"

#include <QStandardPaths>
#include <system_error>

namespace quarrow::index {

namespace {

std::filesystem::path withSuffix(const std::filesystem::path &file, const char *suffix)
{
    // Appends to the name itself, without a path separator: "properties.sqlite" becomes
    // "properties.sqlite-wal".
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

} // namespace

std::filesystem::path DefaultIndexFile()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return std::filesystem::path(cache.toStdString()) / "quarrow" / "properties.sqlite";
}

std::uint64_t IndexFileSize(const std::filesystem::path &file)
{
    std::uint64_t total = 0;
    for (const char *suffix : {"", "-wal"}) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(withSuffix(file, suffix), error);
        // A file that is missing or can't be read adds nothing to the total.
        if (!error)
            total += size;
    }
    return total;
}

bool ForgetIndexFile(const std::filesystem::path &file)
{
    bool gone = true;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        std::error_code error;
        std::filesystem::remove(withSuffix(file, suffix), error);
        // Removing a file that doesn't exist sets no error, so an absent journal still counts as
        // gone.
        gone = gone && !error;
    }
    return gone;
}

void SetIndexFileAside(const std::filesystem::path &file)
{
    std::error_code ignored;
    std::filesystem::rename(file, withSuffix(file, ".corrupt"), ignored);
    std::filesystem::remove(withSuffix(file, "-wal"), ignored);
    std::filesystem::remove(withSuffix(file, "-shm"), ignored);
}

} // namespace quarrow::index
