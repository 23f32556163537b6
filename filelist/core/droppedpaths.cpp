/*
 * Turns dropped paths into a list of files that match the masks. WalkDroppedPath passes folders to
 * WalkFolder and tests other paths itself; when it returns false, AddDroppedPaths stops at once
 * and keeps what it has already added.
 */
#include "droppedpaths.h"

#include "filename.h"

#include <string>
#include <sys/stat.h>

namespace quarrow {

bool WalkDroppedPath(std::string_view path, const MaskList &masks, const FoundFile &found,
                     const WalkControl &control)
{
    if (control.cancel && control.cancel->load())
        return false;
    struct stat st;
    // The copy supplies the terminating zero that a string_view need not have. A path that stat()
    // cannot read is skipped and does not stop the walk.
    if (::stat(std::string(path).c_str(), &st) != 0)
        return true;
    // stat() follows symbolic links, so a link to a folder is walked as a folder.
    if (S_ISDIR(st.st_mode))
        return WalkFolder(path, masks, true, found, control);
    if (masks.matchesName(path))
        found(path);
    return true;
}

bool AddDroppedPaths(const QStringList &paths, const MaskList &masks, QStringList &out,
                     const WalkControl &control)
{
    const FoundFile append = AppendingTo(out);
    for (const QString &path : paths) {
        if (!WalkDroppedPath(EncodeFileName(path).toStdString(), masks, append, control))
            return false;
    }
    return true;
}

QStringList FilesLeftOutByMask(const QStringList &paths, const MaskList &masks)
{
    QStringList leftOut;
    for (const QString &path : paths) {
        const std::string name = EncodeFileName(path).toStdString();
        struct stat st;
        // Folders and unreadable paths are not reported, because the mask is not what kept them
        // out.
        if (::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && !masks.matchesName(name))
            leftOut << path;
    }
    return leftOut;
}

} // namespace quarrow
