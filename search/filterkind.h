#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quarrow {

/** The kinds of filter row. */
enum class FilterKind
{
    WidthHeight,
    Width,
    Height,
    LandscapePortrait,
    ColorFormat,
    FileSize,
    Resolution,
    Megapixels,
    AspectRatio,
    Format, ///< a list of format names, not numbers: see FilterFormatNames()
};

/** The last kind in declaration order, for walking every kind. */
constexpr FilterKind LastFilterKind = FilterKind::Format;

/** The tolerance in percent of a new aspect ratio row. */
constexpr int DefaultAspectTolerance = 1;

/** Condition codes of the rows that compare a value with a threshold. */
enum FilterCondition
{
    LargerThan = 0,
    SmallerThan = 1,
    EqualTo = 2,
};

/** The kind whose keyword is exactly @p keyword (case-sensitive), or nothing. */
std::optional<FilterKind> FilterKindFromKeyword(QStringView keyword);

/** The keyword of @p kind, e.g. "WidthHeight". */
QString FilterKindKeyword(FilterKind kind);

/** The parameter keys of @p kind in the order they are written. */
const QStringList &FilterKeys(FilterKind kind);

/**
 * The highest code @p kind understands in its first key: 2 for the condition codes, 1 for
 * the orientations, 3 for the colour formats. Codes above it or below 0 pass every file.
 */
int HighestFilterCode(FilterKind kind);

/** The codes of @p kind's first key with their meaning, e.g. "0 = larger than, 1 = ...". */
QString FilterCodeMeanings(FilterKind kind);

/** The range a value of a row must lie in for the row to judge files. */
struct FilterValueRange
{
    int lowest;
    int highest;
};

/**
 * The range of the value of @p kind's key at @p keyIndex (after the first), or nothing when
 * any value is allowed: the aspect ratio's sides are 1 to 100000 and its tolerance 0 to 100
 * percent, so that its comparisons fit in 64 bits.
 */
std::optional<FilterValueRange> FilterValueLimits(FilterKind kind, qsizetype keyIndex);

/** The format names a Format row may name, as KnownFormatNames() gives them. */
const QStringList &FilterFormatChoices();

/** The known format name that is @p name but for case, e.g. "PNG" for "png"; or nothing. */
std::optional<QString> KnownFormatName(QStringView name);

/** Bits per pixel the colour format @p code (0 to 3) asks for: 32, 24, 8 or 1. */
int ColorFormatBitsPerPixel(int code);

/** The colour format code for @p bitsPerPixel (32, 24, 8 or 1), or nothing for other depths. */
std::optional<int> ColorFormatCode(int bitsPerPixel);

/** The number of kilobytes (of 1024 bytes) the file size filter counts for @p bytes. */
qint64 FileSizeKb(qint64 bytes);

} // namespace quarrow
