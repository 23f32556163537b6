#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace quarrow {

/**
 * Sets the general decoder up, once: later calls return at once, and calls made meanwhile wait
 * for it. Call it before a thread makes thumbnails, as setting up changes how libtiff reports
 * errors to every decoder in the process.
 */
void PrepareMagick();

/**
 * Decodes the open @p file with the general decoder (the long tail of formats Qt does not
 * read), scaled to fit a square of @p side pixels; @p extension ("psd", may be empty) helps
 * with formats that have no signature. The decoder gets the file's bytes, read from its start,
 * never its path. A null image for files it does not know or cannot decode, for files too
 * large to read whole, and for pictures whose header claims more pixels than one decode may
 * hold (checked by the decoder's own header read, which a few coders cannot do cheaply).
 */
QImage DecodeWithMagick(QIODevice &file, const QString &extension, int side);

} // namespace quarrow
