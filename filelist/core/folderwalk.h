#pragma once

#include "masklist.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>

namespace quarrow {

/** What a running walk reports. */
struct WalkProgress
{
    QString folder;                  ///< folder being read, with a trailing separator
    std::uint64_t folderEntries = 0; ///< folder entries met so far, "." and ".." included
};

/** How a walk is watched and stopped; every member may be left empty. */
struct WalkControl
{
    /** Set it (from any thread) to stop the walk soon; the walk then returns false. */
    const std::atomic<bool> *cancel = nullptr;
    /** Called on the walking thread, at most once per @ref interval (and once at the start). */
    std::function<void(const WalkProgress &)> progress;
    std::chrono::milliseconds interval{50};
};

/**
 * Appends to @p out the paths of the files inside @p folder whose names match @p masks,
 * and those of its sub-folders at any depth when @p includeSubFolders is set.
 *
 * Each folder's entries are taken in name order (case-insensitive, ties broken by the exact
 * name); a sub-folder's files are appended where its entry is met. Links to folders are
 * followed, but no folder is entered twice in one walk. Folders that cannot be read add
 * nothing. Pipes, sockets and devices are never added. A path is the folder path with one
 * trailing separator followed by the name as stored (names that are not UTF-8 survive, see
 * DecodeFileName). An empty @p folder means the root folder.
 *
 * Returns false when stopped through @p control, true when the walk ran to its end. GUI-free
 * and thread-safe for distinct output lists.
 */
bool ScanFolder(const QString &folder, const MaskList &masks, bool includeSubFolders,
                QStringList &out, const WalkControl &control = {});

/** ScanFolder() with all sub-folders at any depth. */
bool ScanFolderTree(const QString &folder, const MaskList &masks, QStringList &out,
                    const WalkControl &control = {});

/**
 * The position a 0..100 activity bar shows after @p folderEntries folder entries when it
 * starts at 0, moves by one per entry and wraps from 100 back to 1.
 */
int ActivityBarPosition(std::uint64_t folderEntries);

} // namespace quarrow
