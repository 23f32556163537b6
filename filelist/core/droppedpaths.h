#pragma once

#include "folderwalk.h"
#include "masklist.h"

#include <QStringList>
#include <string_view>

namespace quarrow {

/**
 * What one dropped or command-line path contributes, passed to @p found: a folder gives the
 * matching files of its whole tree (WalkFolder); any other existing path is given unchanged
 * when the whole path matches @p masks; a path that names nothing gives nothing. @p path is
 * bytes as the file system stores them. Returns false when stopped through @p control.
 */
bool WalkDroppedPath(std::string_view path, const MaskList &masks, const FoundFile &found,
                     const WalkControl &control = {});

/**
 * Appends to @p out what a list of dropped or command-line paths contributes, in the order
 * given (see WalkDroppedPath). Returns false when stopped through @p control.
 */
bool AddDroppedPaths(const QStringList &paths, const MaskList &masks, QStringList &out,
                     const WalkControl &control = {});

/**
 * The files among @p paths (named themselves, not found in a folder) that @p masks leaves
 * out, in the order given; folders and paths that name nothing are not listed.
 */
QStringList FilesLeftOutByMask(const QStringList &paths, const MaskList &masks);

} // namespace quarrow
