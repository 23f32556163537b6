#include "readthrough.h"

#include "propertyindex.h"

#include <sys/stat.h>

namespace quarrow::index {

namespace {

// Within this of the time of reading, a status says nothing about a change right after.
constexpr std::int64_t kRacyNs = 2'000'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

FileTime fileTime(const timespec &t)
{
    return {std::int64_t(t.tv_sec), std::int32_t(t.tv_nsec)};
}

// @p ns nanoseconds after the epoch, as a file time.
FileTime fromNanoseconds(std::int64_t ns)
{
    const std::int64_t remainder = (ns % kNsPerSecond + kNsPerSecond) % kNsPerSecond;
    return {(ns - remainder) / kNsPerSecond, std::int32_t(remainder)};
}

std::optional<FileValidators> regularFileValidators(const std::filesystem::path &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileValidators{std::int64_t(st.st_dev), std::int64_t(st.st_ino),
                          std::int64_t(st.st_size), fileTime(st.st_mtim), fileTime(st.st_ctim)};
}

FileValidators validatorsOf(const ImageFile &file)
{
    return {std::int64_t(file.device), std::int64_t(file.inode), std::int64_t(file.size),
            file.modified, file.changed};
}

} // namespace

// A file the index holds no record of is read at once, its status taken from the open file:
// a first search makes no system call the reader does not make.
std::optional<ImageFile> ReadThroughIndex(PropertyIndex &index, const std::filesystem::path &path)
{
    const std::filesystem::path absolute =
        path.is_absolute() ? path : std::filesystem::absolute(path);
    const std::string &full = absolute.native();
    const std::size_t slash = full.rfind('/');
    const std::string_view folder(full.data(), slash == 0 ? 1 : slash);
    const std::string_view name = std::string_view(full).substr(slash + 1);

    const FileTime settled = fromNanoseconds(index.nowNs() - kRacyNs);
    if (const std::optional<IndexRecord> record = index.find(folder, name);
        record && record->readerVersion == kReaderVersion) {
        // A missing file, or one that is not a regular file, is left to the reader to judge.
        const std::optional<FileValidators> now = regularFileValidators(path);
        if (now && record->validators == *now) {
            if (record->seenDay != index.today())
                index.markSeen(std::string(folder), std::string(name));
            return ImageFile{std::uint64_t(now->size),  now->modified,
                             record->properties,        std::uint64_t(now->device),
                             std::uint64_t(now->inode), now->changed};
        }
    }
    std::optional<ImageFile> file = ReadImageFile(path);
    if (!file || !IsRememberable(file->properties))
        return file;
    const FileValidators read = validatorsOf(*file);
    if (read.modified <= settled && read.changed <= settled)
        index.remember(std::string(folder), std::string(name),
                       {read, kReaderVersion, index.today(), file->properties});
    return file;
}

} // namespace quarrow::index
