#pragma once

#include "filetime.h"
#include "imageproperties.h"

#include <cstdint>
#include <optional>

struct sqlite3_stmt;

namespace quarrow::index {

/** What a file's status says; a remembered answer holds only while every field is the same. */
struct FileValidators
{
    std::int64_t device = 0;
    std::int64_t inode = 0;
    std::int64_t size = 0;
    FileTime modified; ///< last modification
    FileTime changed;  ///< last status change

    friend bool operator==(const FileValidators &, const FileValidators &) = default;
};

/** One remembered file: its status when it was read, the reader that read it, and the answer. */
struct IndexRecord
{
    FileValidators validators;
    int readerVersion = 0;
    int seenDay = 0; ///< days since the epoch when a search last met the file
    ImageProperties properties;
};

/** The columns of a record, in the order RecordFromRow() reads and the writer binds them. */
inline constexpr const char *kRecordColumns =
    "device, inode, size, mtime, mtime_ns, ctime, ctime_ns, reader, seen, valid, width, height, "
    "bits, samples, dpi, format, unreadable, orientation";
inline constexpr int kRecordColumnCount = 18;

/**
 * The record in the current row of @p stmt, from column 0 on; nothing when a value is not one
 * the reader can give (a format name it does not know, a negative size, a text for a number).
 */
std::optional<IndexRecord> RecordFromRow(sqlite3_stmt *stmt);

/** Binds @p record to the parameters @p first to @p first + kRecordColumnCount - 1. */
void BindRecord(sqlite3_stmt *stmt, int first, const IndexRecord &record);

/**
 * Whether an answer may be remembered: not one that depends on who reads (no permission) or on
 * what is installed (no reader for the format), nor a file that is gone.
 */
bool IsRememberable(const ImageProperties &properties);

} // namespace quarrow::index
