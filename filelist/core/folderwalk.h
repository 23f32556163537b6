#pragma once

#include "masklist.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <QString>
#include <QStringList>
#include <string_view>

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
    /**
     * Called on the walking thread for each folder not entered because its path is longer
     * than the system accepts; @p folder is that path, with a trailing separator.
     */
    std::function<void(const QString &folder)> pathTooLong;
};

/** Receives the path of each file a walk finds; the view is valid during the call only. */
using FoundFile = std::function<void(std::string_view path)>;

/**
 * Calls @p found with the path of each file inside @p folder whose name matches @p masks,
 * and those of its sub-folders at any depth when @p includeSubFolders is set.
 *
 * Each folder's entries are taken in name order (case-insensitive, ties broken by the exact
 * name); a sub-folder's files come where its entry is met. Links to folders are
 * followed, but no folder is entered twice in one walk, nor a sub-folder on a file system the
 * kernel makes up (proc, sysfs, devtmpfs, ...; @p folder itself is always read), and inside
 * such a file system no link is followed (or listed) at all. Folders that
 * cannot be read add nothing; those whose path is too long are reported through @p control.
 * The walk keeps its own stack, so the depth of the tree is bounded by memory only. Pipes, sockets
 * and devices are never passed on. @p folder and every path are bytes as the file system stores
 * them: the folder path with one trailing separator followed by the names below it. An empty
 * @p folder means the root folder.
 *
 * Returns false when stopped through @p control, true when the walk ran to its end. GUI-free
 * and thread-safe.
 */
bool WalkFolder(std::string_view folder, const MaskList &masks, bool includeSubFolders,
                const FoundFile &found, const WalkControl &control = {});

/** A FoundFile that appends each path to @p out as text (see DecodeFileName). */
FoundFile AppendingTo(QStringList &out);

/**
 * WalkFolder() that appends the paths to @p out as text (names that are not UTF-8 survive,
 * see DecodeFileName).
 */
bool ScanFolder(const QString &folder, const MaskList &masks, bool includeSubFolders,
                QStringList &out, const WalkControl &control = {});

/**
 * Whether a sub-folder of @p folder, at any depth, holds a file whose name matches @p masks:
 * the walk of ScanFolderTree() that stops at the first such file. False when stopped through
 * @p control (whose progress it reports).
 */
bool AnyMatchInSubFolders(const QString &folder, const MaskList &masks,
                          const WalkControl &control = {});

/** ScanFolder() with all sub-folders at any depth. */
bool ScanFolderTree(const QString &folder, const MaskList &masks, QStringList &out,
                    const WalkControl &control = {});

/**
 * The position a 0..100 activity bar shows after @p folderEntries folder entries when it
 * starts at 0, moves by one per entry and wraps from 100 back to 1.
 */
int ActivityBarPosition(std::uint64_t folderEntries);

} // namespace quarrow
