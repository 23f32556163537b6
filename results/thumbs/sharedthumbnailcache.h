#pragma once

#include <optional>
#include <QDateTime>
#include <QImage>
#include <QString>

namespace quarrow {

/** What tells one version of a file from another: its size and modification time. */
struct FileStamp
{
    qint64 size = -1;
    QDateTime modified;
};

/**
 * The desktop's shared thumbnail cache (freedesktop.org Thumbnail Managing Standard): PNG files
 * named by the MD5 of the file's URI in one folder per size ("normal" 128, "large" 256,
 * "x-large" 512, "xx-large" 1024 pixels), carrying the URI, the file's modification time and its
 * size. File managers and this program read and fill the same folders.
 */
class SharedThumbnailCache
{
public:
    /** A cache under @p root; the default is $XDG_CACHE_HOME/thumbnails (~/.cache/...). */
    explicit SharedThumbnailCache(QString root = defaultRoot());

    static QString defaultRoot();

    /** The size folder's side that serves a thumbnail of @p side pixels; 0 when none does. */
    static int bucketFor(int side);

    /** Where the thumbnail of @p file at bucket @p bucket is kept. */
    QString thumbnailPath(const QString &file, int bucket) const;

    /**
     * The thumbnail of @p file (as it is now: @p stamp) at bucket @p bucket, when there is one
     * whose URI, modification time and size (when the entry gives one) match; a stale or
     * foreign entry answers nothing. The entry may be larger than the bucket, by four times its
     * side at most; one larger still, as its header tells, is not decoded and answers nothing.
     */
    std::optional<QImage> read(const QString &file, const FileStamp &stamp, int bucket) const;

    /**
     * Stores @p image as the thumbnail of @p file: written to a temporary file with mode 0600
     * and renamed into place, in folders of mode 0700. A folder that is a link is not written
     * through. Failures are silent (the cache is a help, never a need).
     */
    void write(const QString &file, const FileStamp &stamp, int bucket, QImage image) const;

    /** Whether @p file lies inside the cache itself (its thumbnails get no thumbnails). */
    bool contains(const QString &file) const;

private:
    QString m_root;
};

} // namespace quarrow
