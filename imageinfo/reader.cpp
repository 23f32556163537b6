#include "registry.h"

#include <cerrno>

namespace quarrow {

namespace {

ImageProperties readFrom(const imageinfo::Source &src, const std::filesystem::path &path)
{
    return imageinfo::dispatch(src, path).result.value_or(
        imageinfo::unreadable(Unreadable::UnknownFormat));
}

// Why Source::open() failed, from the error it gave.
Unreadable openFailure(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Unreadable::NoPermission;
    case 0: // something other than a regular file
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
    case ENXIO: // a socket, or a device without its driver
    case ENODEV:
        return Unreadable::Gone;
    default: // the file is there but gave an input/output error or the like
        return Unreadable::Damaged;
    }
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
    return "";
}

ImageProperties ReadImageProperties(const std::filesystem::path &path)
{
    int error = 0;
    const std::optional<imageinfo::Source> src = imageinfo::Source::open(path, nullptr, &error);
    return src ? readFrom(*src, path) : imageinfo::unreadable(openFailure(error));
}

std::optional<ImageFile> ReadImageFile(const std::filesystem::path &path)
{
    imageinfo::FileStatus status;
    int error = 0;
    if (const std::optional<imageinfo::Source> src = imageinfo::Source::open(path, &status, &error))
        return ImageFile{status.size,   status.modified, readFrom(*src, path),
                         status.device, status.inode,    status.changed};
    // Not opened: only a file that is there but may not be read still counts as a file.
    const std::optional<imageinfo::FileStatus> unread = imageinfo::regularFileStatus(path);
    if (!unread)
        return std::nullopt;
    return ImageFile{unread->size,   unread->modified, imageinfo::unreadable(openFailure(error)),
                     unread->device, unread->inode,    unread->changed};
}

} // namespace quarrow
