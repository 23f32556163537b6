#pragma once

#include <QImage>
#include <QIODevice>
#include <QSize>
#include <QString>

namespace quarrow {

/**
 * Draws the SVG document in @p file (plain or gzip-compressed, read from its start and never
 * past a bound) at @p size, from the bytes read alone: the document is rewritten first (see
 * SelfContainedSvg()), so nothing it names is ever opened. A null image, with @p error, when
 * the file is too large, needs something from outside or cannot be drawn.
 */
QImage RenderSvg(QIODevice &file, QSize size, QString *error);

} // namespace quarrow
