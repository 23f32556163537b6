#pragma once

#include "searchrun.h"

#include <QString>
#include <QStringList>
#include <set>
#include <utility>

namespace quarrow {

/** Why one file of an export was skipped. */
enum class ExportFailure
{
    None,             ///< copied or moved (or already the target itself)
    TargetExists,     ///< a move never replaces a file
    SourceGone,       ///< the result no longer exists
    DestinationGone,  ///< the destination folder no longer exists
    KeptResult,       ///< a copy would have replaced another result of the same name
    PermissionDenied, ///< the source cannot be read or the folder not written
    DiskFull,         ///< the destination ran out of room or over a size limit
    Other,            ///< any other system error
};

/**
 * What a copy does when the folder holds a file of the result's name, also one that appears
 * while the copy is made: the name is compared as the folder's file system compares names.
 */
enum class NameClash
{
    Replace,  ///< the copy replaces it (never when it is one of the results, see CopyIntoFolder)
    Skip,     ///< the result is not copied (TargetExists)
    KeepBoth, ///< the copy takes the next free name: "name (2).ext", "name (3).ext", ...
};

/** What happened to one file of an export. */
struct ExportOutcome
{
    ExportFailure failure = ExportFailure::None;
    QString detail;   ///< the system's text of the error, empty on success
    QString placedAs; ///< the file name a kept-both copy was given, when not its own
};

/** Files told apart by device and inode, as the file system knows them. */
using FileIds = std::set<std::pair<quint64, quint64>>;

/** The device and inode of each of @p files that exists (symbolic links followed). */
FileIds IdentifyFiles(const QStringList &files);

/** The destination of @p source in @p folder: the folder and the source's file name. */
QString ExportTarget(const QString &source, const QString &folder);

/**
 * The results of @p files whose copy into @p folder would meet a file of the same name: one
 * that is in the folder (and is not the result itself), or an earlier result of that name, also
 * one whose name differs only in case where the folder's file system does not tell case apart
 * (FAT, exFAT, SMB).
 */
QStringList ClashingFiles(const QStringList &files, const QString &folder);

/**
 * Copies @p source into @p folder under its file name. A file of that name, also one that
 * appears while the copy is made, is handled as @p clash says; only Replace replaces a file, and
 * never one that is one of @p keep (then it stays and the copy is skipped as KeptResult). Keep
 * Both shortens the name before its number where the numbered name would be over 255 bytes. The
 * copy is written to a temporary file in the folder, flushed to disk and named only when
 * complete, keeps the source's modification time and permission bits (without setuid, setgid and
 * sticky), and never leaves a part-written file behind. A source that already is the target
 * (same device and inode) is left alone.
 */
ExportOutcome CopyIntoFolder(const QString &source, const QString &folder, const FileIds &keep = {},
                             NameClash clash = NameClash::Skip);

/**
 * Moves @p source into @p folder under its file name, never replacing an existing file (also
 * one that appears meanwhile), also on file systems without hard links or the no-replace rename.
 * Across file systems the file is copied completely first and the source removed only then; a
 * source that cannot be removed stays where it was, and its copy is removed again. A source
 * that already is the target is left where it is.
 */
ExportOutcome MoveIntoFolder(const QString &source, const QString &folder);

/**
 * Writes @p files as a result list file: one path per line, each ended with CR LF, file names
 * kept as the bytes the file system holds, replacing the file atomically (a device is written
 * in place, never replaced). A path holding CR or LF would read back as other paths: it is left
 * out and added to @p refused. On failure returns false, leaves any old file whole and sets
 * @p error to a text naming the file and the reason.
 */
bool WriteResultListFile(const QString &path, const QStringList &files, QString *error = nullptr,
                         QStringList *refused = nullptr);

/**
 * Writes @p files with their @p facts (one per file) as a properties CSV file (RFC 4180, CR LF,
 * a header record first), replacing the file as WriteResultListFile() does. Names are kept as
 * the bytes the file system holds; CSV quoting keeps a name with CR or LF whole. On failure
 * returns false, leaves any old file whole and sets @p error as WriteResultListFile() does.
 */
bool WriteResultCsvFile(const QString &path, const QStringList &files,
                        const QList<FileFacts> &facts, QString *error = nullptr);

/** The English words for @p failure, as a message names it. */
QString ExportFailureText(ExportFailure failure);

} // namespace quarrow
