#include "indexrecord.h"

#include "formatnames.h"

#include <algorithm>
#include <sqlite3.h>

namespace quarrow::index {

namespace {

// The reader's own spelling of @p name, so the answer is the one a fresh read gives.
std::optional<const char *> knownFormat(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return nullptr;
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
        return std::nullopt;
    const std::string_view name(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)),
                                std::size_t(sqlite3_column_bytes(stmt, column)));
    const std::vector<std::string_view> &names = KnownFormatNames();
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end())
        return std::nullopt;
    return found->data();
}

// Column @p column as a number from @p low to @p high.
std::optional<std::int64_t> number(sqlite3_stmt *stmt, int column, std::int64_t low,
                                   std::int64_t high)
{
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
        return std::nullopt;
    const std::int64_t value = sqlite3_column_int64(stmt, column);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

constexpr std::int64_t kAny = INT64_MAX;
constexpr std::int64_t kInt = INT32_MAX;

} // namespace

std::optional<IndexRecord> RecordFromRow(sqlite3_stmt *stmt)
{
    std::int64_t v[kRecordColumnCount] = {};
    static constexpr std::int64_t kLow[] = {INT64_MIN, INT64_MIN, 0, INT64_MIN, INT64_MIN, 0, 0, 0,
                                            0,         0,         0, 0,         0,         0, 0, 0};
    static constexpr std::int64_t kHigh[] = {kAny, kAny, kAny, kAny, kAny,
                                             kInt, kInt, 1,    kInt, kInt,
                                             kInt, kInt, kInt, 0,    std::int64_t(Unreadable::Gone),
                                             8};
    for (int i = 0; i < kRecordColumnCount; ++i) {
        if (i == 13)
            continue; // the format name, a text
        const std::optional<std::int64_t> value = number(stmt, i, kLow[i], kHigh[i]);
        if (!value)
            return std::nullopt;
        v[i] = *value;
    }
    const std::optional<const char *> format = knownFormat(stmt, 13);
    if (!format)
        return std::nullopt;
    IndexRecord r;
    r.validators = {v[0], v[1], v[2], v[3], v[4]};
    r.readerVersion = int(v[5]);
    r.seenDay = int(v[6]);
    r.properties = {.valid = v[7] != 0,
                    .width = int(v[8]),
                    .height = int(v[9]),
                    .bitsPerSample = int(v[10]),
                    .samplesPerPixel = int(v[11]),
                    .dpiX = int(v[12]),
                    .format = *format,
                    .unreadable = Unreadable(v[14]),
                    .orientation = int(v[15])};
    // A valid answer has a format and a size and no reason; an invalid one has a reason or none.
    const ImageProperties &p = r.properties;
    if (p.valid && (!p.format || p.width <= 0 || p.height <= 0 || p.unreadable != Unreadable::None))
        return std::nullopt;
    return r;
}

void BindRecord(sqlite3_stmt *stmt, int first, const IndexRecord &record)
{
    const FileValidators &f = record.validators;
    const ImageProperties &p = record.properties;
    const std::int64_t numbers[] = {f.device,
                                    f.inode,
                                    f.size,
                                    f.modifiedNs,
                                    f.changedNs,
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
        if (i == 13) {
            if (p.format)
                sqlite3_bind_text(stmt, first + i, p.format, -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(stmt, first + i);
        } else {
            sqlite3_bind_int64(stmt, first + i, numbers[i]);
        }
    }
}

bool IsRememberable(const ImageProperties &properties)
{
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
