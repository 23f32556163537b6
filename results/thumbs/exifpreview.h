#pragma once

#include <QByteArray>

class QIODevice;

namespace quarrow {

/**
 * The JPEG preview a camera or editor stored beside the main image: the EXIF thumbnail of a
 * JPEG file (IFD1 of its APP1 "Exif" block) or of a TIFF file (its IFD1). Empty when there is
 * none. Every offset is checked against the data read, and the walk is bounded, so a damaged
 * file costs a few small reads at most.
 */
QByteArray ExifPreviewBytes(QIODevice &file);

} // namespace quarrow
