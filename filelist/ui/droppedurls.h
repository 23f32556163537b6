#pragma once

#include <QStringList>

class QMimeData;

namespace quarrow {

/**
 * The local paths of a drop, in the order delivered. Names that are not UTF-8 keep their
 * bytes (see DecodeFileName); links that are not local files are left out.
 */
QStringList DroppedPaths(const QMimeData *mime);

} // namespace quarrow
