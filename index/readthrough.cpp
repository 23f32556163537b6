#include "readthrough.h"

#include "propertyindex.h"

#include <sys/stat.h>

namespace quarrow::index {

namespace {

// Within this of the time of reading, a status says nothing about a change right after.
constexpr std::int64_t kRacyNs = 2'000'000'000;

std::int64_t nanoseconds(const timespec &t)
{
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::optional<FileValidators> regularFileValidators(const std::filesystem::path &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileValidators{std::int64_t(st.st_dev), std::int64_t(st.st_ino),
                          std::int64_t(st.st_size), nanoseconds(st.st_mtim),
                          nanoseconds(st.st_ctim)};
}

} // namespace

std::optional<ImageFile> ReadThroughIndex(PropertyIndex &index, const std::filesystem::path &path)
{
    // A missing file, or one that is not a regular file, is left to the reader to judge.
    const std::optional<FileValidators> now = regularFileValidators(path);
    if (!now)
        return ReadImageFile(path);
    const std::filesystem::path absolute =
        path.is_absolute() ? path : std::filesystem::absolute(path);
    const std::string &full = absolute.native();
    const std::size_t slash = full.rfind('/');
    const std::string_view folder(full.data(), slash == 0 ? 1 : slash);
    const std::string_view name = std::string_view(full).substr(slash + 1);

    const std::int64_t readAt = index.nowNs();
    if (const std::optional<IndexRecord> record = index.find(folder, name);
        record && record->validators == *now && record->readerVersion == kReaderVersion) {
        if (record->seenDay != index.today())
            index.markSeen(std::string(folder), std::string(name));
        return ImageFile{std::uint64_t(now->size), now->modifiedNs, record->properties};
    }
    std::optional<ImageFile> file = ReadImageFile(path);
    const bool unchanged =
        file && std::int64_t(file->size) == now->size && file->modifiedNs == now->modifiedNs;
    const bool settled = now->modifiedNs <= readAt - kRacyNs && now->changedNs <= readAt - kRacyNs;
    if (unchanged && settled && IsRememberable(file->properties))
        index.remember(std::string(folder), std::string(name),
                       {*now, kReaderVersion, index.today(), file->properties});
    return file;
}

} // namespace quarrow::index
