#pragma once

#include "sharedthumbnailcache.h"

#include <QImage>
#include <QString>

namespace quarrow {

/** Where a thumbnail came from, fastest first. */
enum class ThumbnailSource
{
    None,            ///< nothing could show the file
    SharedCache,     ///< the desktop's shared thumbnail cache
    EmbeddedPreview, ///< a preview stored in the file (EXIF thumbnail, camera RAW preview)
    ScaledDecode,    ///< the image decoded (an SVG drawn) at (about) the thumbnail's size
    Magick,          ///< the general decoder for the formats Qt does not read
};

/** A finished thumbnail: upright, no larger than asked; a null image with an error when none. */
struct Thumbnail
{
    QImage image;
    ThumbnailSource source = ThumbnailSource::None;
    QString error;
    FileStamp stamp; ///< of the file the thumbnail was made from, read from its open descriptor
};

/** How thumbnails are made. */
struct ThumbnailOptions
{
    const SharedThumbnailCache *cache = nullptr; ///< null: the shared cache is not used
    bool embeddedPreviews = true;
    bool writeCache = true; ///< false: the caller stores new thumbnails (StoreThumbnail)
};

/**
 * Makes the thumbnail of @p path that fits a square of @p side pixels, from the fastest source
 * that serves it: the shared cache (read when valid, written when a thumbnail is made), an
 * embedded preview at least that large with the image's aspect ratio, a scaled decode, and
 * the general decoder. EXIF orientation is applied. The file is opened once, and every source
 * reads that open file (a camera RAW preview excepted, which LibRaw reads by the path).
 * Only regular files are read, and only through the decoder of the format the image reader's
 * probes (or the general decoder's allow-list) find in the content; pictures larger than one
 * decode may hold are refused before they are decoded. An SVG is drawn at the thumbnail's size
 * from its own bytes, refused when it names anything outside them (RenderSvg()). Safe to call
 * from any thread; never throws, and a broken file gives a result with an error.
 */
Thumbnail MakeThumbnail(const QString &path, int side, const ThumbnailOptions &options);

/**
 * Stores a thumbnail MakeThumbnail() made fresh in the shared cache (only when the options
 * name one and @p side is one of its sizes), under the stamp it was made with: the file is not
 * looked at again. Lets a caller show the thumbnail first.
 */
void StoreThumbnail(const QString &path, int side, const Thumbnail &made,
                    const ThumbnailOptions &options);

} // namespace quarrow
