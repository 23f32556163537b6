#pragma once

#include "filterkind.h"

#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quarrow {

/** A value text in a parameter string that is not a valid integer. */
struct ParamConversionError
{
    QString valueText; ///< the text handed to the conversion, as it stood
    QString key;       ///< the first key of the kind found in the pair

    /** The conversion error's own text, e.g. "'abc' is not a valid integer value". */
    QString message() const;

    friend bool operator==(const ParamConversionError &, const ParamConversionError &) = default;
};

/** One value per key of a kind, in key order; empty where the key was not found. */
using FilterValues = QList<std::optional<int>>;

/** What ParseFilterParams read: the values, or the error that ended the reading. */
struct ParsedFilterParams
{
    FilterValues values;
    std::optional<ParamConversionError> error;
};

/**
 * Converts @p text to a signed 32-bit integer: optional leading spaces, an optional "+" or
 * "-", then decimal digits and nothing else. Anything else (hexadecimal, trailing text,
 * values out of range, empty text) gives nothing.
 */
std::optional<int> StrToInt32(QStringView text);

/**
 * Writes the parameter string of @p kind: for each key in order, key "=" value ";".
 * @p values holds one value per key of the kind.
 */
QString FormatFilterParams(FilterKind kind, const QList<int> &values);

/**
 * Reads @p params for the keys @p keys. Pairs end with ";"; a final pair without one is
 * ignored and an empty pair stops the reading. A pair sets every key it contains (as a
 * substring, case-sensitively) to the integer after its first "=" (or to its whole text when
 * it has none); later pairs replace earlier values. A value that does not convert ends the
 * reading with ParsedFilterParams::error set.
 */
ParsedFilterParams ParseFilterParams(QStringView params, const QStringList &keys);

/**
 * The format names of a Format row's @p params: the text of its "Formats" pair (read by the
 * rules of ParseFilterParams, as text) split at commas, each name trimmed, blank ones left
 * out; nothing when the key is missing.
 */
std::optional<QStringList> FilterFormatNames(QStringView params);

} // namespace quarrow
