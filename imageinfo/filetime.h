#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <limits>

namespace quarrow {

/**
 * A modification time as the file system keeps it: whole seconds since the epoch and the
 * nanoseconds within that second. Held apart because nanoseconds alone in 64 bits end in 2262.
 */
struct FileTime
{
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0; ///< 0 to 999,999,999

    /** Milliseconds since the epoch, as QDateTime counts them (clamped where they overflow). */
    std::int64_t milliseconds() const
    {
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / 1000 - 1;
        return std::clamp(seconds, -limit, limit) * 1000 + nanoseconds / 1'000'000;
    }

    /** The time @p ms milliseconds after the epoch (before it when negative). */
    static FileTime fromMilliseconds(std::int64_t ms)
    {
        const std::int64_t remainder = (ms % 1000 + 1000) % 1000;
        return {(ms - remainder) / 1000, std::int32_t(remainder * 1'000'000)};
    }

    friend auto operator<=>(const FileTime &, const FileTime &) = default;
};

} // namespace quarrow
