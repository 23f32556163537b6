#pragma once

#include <QImage>
#include <QString>

namespace quarrow {

/** Sets the general decoder up; call once on the GUI thread before thumbnails are made. */
void PrepareMagick();

/**
 * Decodes the file at @p path with the general decoder (the long tail of formats Qt does not
 * read), scaled to fit a square of @p side pixels. The decoder gets the file's bytes, never
 * its path. A null image for files it does not know or cannot decode, and for files too large
 * to read whole.
 */
QImage DecodeWithMagick(const QString &path, int side);

} // namespace quarrow
