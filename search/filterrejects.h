#pragma once

#include "filterentry.h"
#include "filterkind.h"
#include "filterparams.h"
#include "imageproperties.h"

#include <optional>
#include <QStringList>
#include <QtGlobal>

namespace quarrow {

/** Which size of a picture the size rows judge. */
enum class SizeBasis : quint8
{
    Shown,  ///< as the picture is shown, its EXIF orientation applied
    Stored, ///< as the file stores it
};

/**
 * One filter row, read once and then applied to many files. A row passes every file when its
 * keyword is none of the kinds, when a key of its kind is missing from the parameter
 * string, when a condition, orientation or colour code is out of range, when a value is
 * outside FilterValueLimits, or when a Format row names no format.
 */
class FilterTest
{
public:
    /** Reads @p row's parameter string with the keys of its kind; sizes judged by @p basis. */
    explicit FilterTest(const FilterEntry &row, SizeBasis basis = SizeBasis::Shown);

    /** The conversion error met while reading the row, if any; the row cannot be applied. */
    const std::optional<ParamConversionError> &error() const { return error_; }

    /** Whether the row passes every file without looking at it. */
    bool passesEverything() const { return !active_; }

    /** Whether the answer depends on the file's image properties (not only its size). */
    bool needsProperties() const { return active_ && kind_ != FilterKind::FileSize; }

    /**
     * Whether a file with @p props and @p sizeBytes fails the row. When @p props is not
     * valid, the file fails every row that needs properties.
     */
    bool rejects(const ImageProperties &props, qint64 sizeBytes) const;

private:
    bool passesImage(const ImageProperties &props) const;
    bool valuesInRange() const;
    int value(int key) const { return *values_[key]; }

    FilterKind kind_ = FilterKind::Width;
    FilterValues values_;
    QStringList formats_; ///< the names a Format row accepts
    std::optional<ParamConversionError> error_;
    bool active_ = false;
    SizeBasis basis_ = SizeBasis::Shown;
};

/** The answer of FilterRejects: drop the file, or the error that stopped the test. */
struct FilterJudgement
{
    bool rejects = false;
    std::optional<ParamConversionError> error;
};

/**
 * Tests one file, given its properties already read and its size in bytes, against @p row.
 * Never opens the file.
 */
FilterJudgement FilterRejects(const FilterEntry &row, const ImageProperties &props,
                              qint64 sizeBytes, SizeBasis basis = SizeBasis::Shown);

} // namespace quarrow
