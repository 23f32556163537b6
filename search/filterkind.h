#pragma once

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quarrow {

/** The seven kinds of filter row. */
enum class FilterKind
{
    WidthHeight,
    Width,
    Height,
    LandscapePortrait,
    ColorFormat,
    FileSize,
    Resolution,
};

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

} // namespace quarrow
