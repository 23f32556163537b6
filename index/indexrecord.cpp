/*
 * Turns index rows into records and back. Reading checks every column's type and range, matches
 * the format text against the reader's known names, then checks that a valid answer is complete; a
 * row failing any step yields no record at all. Writing binds the same columns in the same order.
 * Both directions rely on the positions in Column, which also index the range table, so the column
 * list, the enum, the ranges and the bound values must change together.
 */
#include "indexrecord.h"

#include "formatnames.h"

#include <algorithm>
#include <array>
#include <sqlite3.h>

namespace quarrow::index {

namespace {

// The columns of kRecordColumns, by position.
enum Column
{
    // Positions run from 0 for Device to 17 for Orientation and serve both as result columns and
    // as array indexes.
    Device,
    Inode,
    Size,
    Modified,
    ModifiedNs,
    Changed,
    ChangedNs,
    Reader,
    Seen,
    Valid,
    Width,
    Height,
    Bits,
    Samples,
    Dpi,
    Format,
    Reason,
    Orientation,
};

constexpr std::int64_t kAny = INT64_MAX;
// Columns that end up in an int are capped here, so the casts in RecordFromRow() can't change a
// value.
constexpr std::int64_t kInt = INT32_MAX;
constexpr std::int64_t kNs = 999'999'999;

// The values each number column may hold; the format column, a text, is checked apart.
constexpr std::array<std::pair<std::int64_t, std::int64_t>, kRecordColumnCount> kRanges = {{
    {INT64_MIN, kAny},
    {INT64_MIN, kAny},
    {0, kAny},
    {INT64_MIN, kAny},
    {0, kNs},
    {INT64_MIN, kAny},
    {0, kNs},
    {0, kInt},
    {0, kInt},
    {0, 1},
    {0, kInt},
    {0, kInt},
    {0, kInt},
    {0, kInt},
    {0, kInt},
    {0, 0},
    {0, std::int64_t(Unreadable::Gone)},
    {0, 8},
}};

// The reader's own spelling of the format name, so the answer is the one a fresh read gives.
std::optional<const char *> knownFormat(sqlite3_stmt *stmt)
{
    // Two different empties: a NULL column gives an optional that holds a null pointer, meaning no
    // format, while nullopt means the row is bad.
    if (sqlite3_column_type(stmt, Format) == SQLITE_NULL)
        return nullptr;
    if (sqlite3_column_type(stmt, Format) != SQLITE_TEXT)
        return std::nullopt;
    const std::string_view name(reinterpret_cast<const char *>(sqlite3_column_text(stmt, Format)),
                                std::size_t(sqlite3_column_bytes(stmt, Format)));
    const std::vector<std::string_view> &names = KnownFormatNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    // Points into the known names rather than the row, because SQLite's text is valid only until
    // the statement steps, resets or is finalized.
    return found->data();
}

// Every number column of the row, each within its range; nothing when one is not.
std::optional<std::array<std::int64_t, kRecordColumnCount>> numbers(sqlite3_stmt *stmt)
{
    std::array<std::int64_t, kRecordColumnCount> v{};
    for (int i = 0; i < kRecordColumnCount; ++i) {
        // The slot for the format stays 0; knownFormat() reads that column.
        if (i == Format)
            continue;
        // The type is checked before the value is fetched, since SQLite would otherwise convert,
        // turning the text "12" into 12.
        if (sqlite3_column_type(stmt, i) != SQLITE_INTEGER)
            return std::nullopt;
        v[std::size_t(i)] = sqlite3_column_int64(stmt, i);
        // Both ends are allowed: 999999999 nanoseconds pass, 1000000000 reject the whole row.
        if (v[std::size_t(i)] < kRanges[std::size_t(i)].first ||
            v[std::size_t(i)] > kRanges[std::size_t(i)].second)
            return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<IndexRecord> RecordFromRow(sqlite3_stmt *stmt)
{
    const std::optional<std::array<std::int64_t, kRecordColumnCount>> n = numbers(stmt);
    const std::optional<const char *> format = knownFormat(stmt);
    // Tests whether the format was acceptable, not whether there is one; a null name passes here
    // and is refused below only for a valid answer.
    if (!n || !format)
        return std::nullopt;
    const auto &v = *n;
    IndexRecord r;
    r.validators = {v[Device],
                    v[Inode],
                    v[Size],
                    {v[Modified], std::int32_t(v[ModifiedNs])},
                    {v[Changed], std::int32_t(v[ChangedNs])}};
    r.readerVersion = int(v[Reader]);
    r.seenDay = int(v[Seen]);
    r.properties = {.valid = v[Valid] != 0,
                    .width = int(v[Width]),
                    .height = int(v[Height]),
                    .bitsPerSample = int(v[Bits]),
                    .samplesPerPixel = int(v[Samples]),
                    .dpiX = int(v[Dpi]),
                    .format = *format,
                    .unreadable = Unreadable(v[Reason]),
                    .orientation = int(v[Orientation])};
    // A valid answer has a format and a size and no reason; an invalid one has a reason or none.
    const ImageProperties &p = r.properties;
    // For example, a valid row with width 0 passes the range check, which allows 0 for unreadable
    // files, but is dropped here.
    if (p.valid && (!p.format || p.width <= 0 || p.height <= 0 || p.unreadable != Unreadable::None))
        return std::nullopt;
    return r;
}

void BindRecord(sqlite3_stmt *stmt, int first, const IndexRecord &record)
{
    const FileValidators &f = record.validators;
    const ImageProperties &p = record.properties;
    // Listed in Column order; the 0 before the unreadable reason only fills the format's slot and
    // is never bound.
    const std::array<std::int64_t, kRecordColumnCount> v = {f.device,
                                                            f.inode,
                                                            f.size,
                                                            f.modified.seconds,
                                                            f.modified.nanoseconds,
                                                            f.changed.seconds,
                                                            f.changed.nanoseconds,
                                                            record.readerVersion,
                                                            record.seenDay,
                                                            p.valid,
                                                            p.width,
                                                            p.height,
                                                            p.bitsPerSample,
                                                            p.samplesPerPixel,
                                                            p.dpiX,
                                                            0,
                                                            std::int64_t(p.unreadable),
                                                            p.orientation};
    for (int i = 0; i < kRecordColumnCount; ++i) {
        // With first = 3, the device goes to parameter 3, the format to 18 and the orientation to
        // 20. The format text is bound without a copy, so it must stay alive until the statement
        // has run and is rebound or cleared.
        if (i != Format)
            sqlite3_bind_int64(stmt, first + i, v[std::size_t(i)]);
        else if (p.format)
            sqlite3_bind_text(stmt, first + i, p.format, -1, SQLITE_STATIC);
        else
            sqlite3_bind_null(stmt, first + i);
    }
}

bool IsRememberable(const ImageProperties &properties)
{
    // Any reason not listed counts as rememberable, so a new one that depends on the user or the
    // installation has to be added here.
    switch (properties.unreadable) {
    case Unreadable::NoPermission:
    case Unreadable::NoReader:
    case Unreadable::Gone:
        return false;
    default:
        return true;
    }
}

} // namespace quarrow::index
