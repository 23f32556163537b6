#pragma once

#include "folderwalk.h"
#include "masklist.h"

#include <QStringList>

namespace quarrow {

/**
 * Appends to @p out what a list of dropped or command-line paths contributes, in the order
 * given: a folder adds the matching files of its whole tree (ScanFolderTree); any other
 * existing path is added unchanged when the whole path matches @p masks; a path that names
 * nothing adds nothing. Returns false when stopped through @p control.
 */
bool AddDroppedPaths(const QStringList &paths, const MaskList &masks, QStringList &out,
                     const WalkControl &control = {});

} // namespace quarrow
