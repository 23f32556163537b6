/*
 * Opens a path as a Source, hands it to the format dispatch and flattens the outcome into plain
 * ImageProperties. ReadImageFile adds size and modification time, and falls back to a status
 * lookup when the open fails.
 */
#include "registry.h"

namespace quarrow {

namespace {

ImageProperties readFrom(const imageinfo::Source &src, const std::filesystem::path &path)
{
    // No answer from dispatch becomes default properties: valid false, format nullptr.
    return imageinfo::dispatch(src, path).result.value_or(ImageProperties{});
}

} // namespace

const char *UnreadableKey(Unreadable reason)
{
    switch (reason) {
    case Unreadable::None:
        return "";
    case Unreadable::UnknownFormat:
        return "unknown_format";
    case Unreadable::Damaged:
        return "damaged";
    case Unreadable::NoReader:
        return "no_reader";
    case Unreadable::TooLarge:
        return "too_large";
    case Unreadable::NoPermission:
        return "no_permission";
    case Unreadable::Gone:
        return "gone";
    }
    // Reached only by a value outside the enumerators, which gets the same empty key as None.
    return "";
}

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    const std::optional<imageinfo::Source> src = imageinfo::Source::open(path);
    return src ? readFrom(*src, path) : ImageProperties{};
}

std::optional<ImageFile> ReadImageFile(const std::filesystem::path &path)
{
    imageinfo::FileStatus status;
    // Size and time come from the status passed to this open, not from a second lookup by path.
    if (const std::optional<imageinfo::Source> src = imageinfo::Source::open(path, &status))
        return ImageFile{status.size, status.modifiedNs, readFrom(*src, path)};
    // Not opened: only a file that is there but may not be read still counts as a file.
    const std::optional<imageinfo::FileStatus> unread = imageinfo::regularFileStatus(path);
    if (!unread)
        return std::nullopt;
    // The empty braces give default properties, so valid is false while size and time are still
    // reported.
    return ImageFile{unread->size, unread->modifiedNs, {}};
}

} // namespace quarrow
