/*
 * Decides whether a file is dropped by one filter row. The FilterTest constructor parses the row
 * once and sets active_ only when the whole row is usable; on every early return it stays false
 * and rejects() lets each file through. rejects() then answers file size rows from the byte count
 * alone and hands the others to passesImage(), with the sides already chosen by basis_.
 * FilterRejects() does both steps for a single file and reports a parsing error before testing.
 */
#include "filterrejects.h"

#include <algorithm>
#include <cstdlib>

namespace quarrow {

namespace {

/** Passing test of the rows with a condition code (already known to be 0, 1 or 2). */
bool meets(int condition, qint64 value, qint64 threshold)
{
    switch (condition) {
    case LargerThan:
        return value > threshold;
    case SmallerThan:
        return value < threshold;
    default:
        return value == threshold;
    }
}

// Sorts each pair first, so 800x600 equals 600x800. Both sides must agree: 1000x500 against
// 800x600 is neither larger, smaller nor equal.
bool meetsBothSides(int condition, int w1, int h1, int w2, int h2)
{
    const auto [fMin, fMax] = std::minmax(w1, h1);
    const auto [iMin, iMax] = std::minmax(w2, h2);
    switch (condition) {
    case LargerThan:
        return fMax < iMax && fMin < iMin;
    case SmallerThan:
        return fMax > iMax && fMin > iMin;
    default:
        return fMax == iMax && fMin == iMin;
    }
}

/** @p props with the sides as the picture is shown. */
ImageProperties shown(ImageProperties props)
{
    // Saved before the height is overwritten, since for a turned picture each shown side is read
    // from the other stored one.
    const int width = props.shownWidth();
    props.height = props.shownHeight();
    props.width = width;
    return props;
}

/**
 * Long side / short side of the image against @p ratioW / @p ratioH (either orientation),
 * by cross-multiplying: equal when they differ by at most @p tolerancePercent of the asked
 * ratio, larger or smaller only beyond that tolerance. An image with a side of 0 has no ratio
 * and fails. The row's values are limited (FilterValueLimits) so every product fits in 64 bits.
 */
bool meetsAspect(int condition, int ratioW, int ratioH, int tolerancePercent, int width, int height)
{
    // The braces select the overload that returns copies; two converted arguments would leave
    // references to expired temporaries.
    const auto [shortSide, longSide] = std::minmax<qint64>({width, height});
    const auto [askedShort, askedLong] = std::minmax<qint64>({ratioW, ratioH});
    if (shortSide <= 0)
        return false;
    // For 1366x768 against 16:9 at 1 percent: (12294 - 12288) * 100 = 600, within the allowed
    // 12288, so it counts as equal.
    const qint64 difference = (longSide * askedShort - askedLong * shortSide) * 100;
    const qint64 allowed = askedLong * shortSide * tolerancePercent;
    switch (condition) {
    case LargerThan:
        return difference > allowed;
    case SmallerThan:
        return -difference > allowed;
    default:
        return std::abs(difference) <= allowed;
    }
}

} // namespace

FilterTest::FilterTest(const FilterEntry &row, SizeBasis basis) : basis_(basis)
{
    const std::optional<FilterKind> kind = FilterKindFromKeyword(row.kind);
    if (!kind)
        return;
    kind_ = *kind;
    if (kind_ == FilterKind::Format) {
        formats_ = FilterFormatNames(row.params).value_or(QStringList());
        active_ = !formats_.isEmpty();
        return;
    }
    ParsedFilterParams parsed = ParseFilterParams(row.params, FilterKeys(kind_));
    if (parsed.error) {
        error_ = std::move(parsed.error);
        return;
    }
    values_ = std::move(parsed.values);
    const bool allFound = std::all_of(values_.cbegin(), values_.cend(),
                                      [](const std::optional<int> &v) { return v.has_value(); });
    // The order matters: value() dereferences an optional, so allFound has to hold before value(0)
    // or valuesInRange() runs.
    active_ = allFound && value(0) >= 0 && value(0) <= HighestFilterCode(kind_) && valuesInRange();
}

bool FilterTest::valuesInRange() const
{
    // Starts at 1 because the first key holds the code, which is checked against
    // HighestFilterCode() instead.
    for (qsizetype k = 1; k < values_.size(); ++k) {
        const std::optional<FilterValueRange> range = FilterValueLimits(kind_, k);
        if (range && (value(int(k)) < range->lowest || value(int(k)) > range->highest))
            return false;
    }
    return true;
}

bool FilterTest::rejects(const ImageProperties &props, qint64 sizeBytes) const
{
    if (!active_)
        return false;
    // Comes before the validity check, so a file whose image cannot be read is still judged by its
    // size.
    if (kind_ == FilterKind::FileSize) {
        return !meets(value(0), FileSizeKb(sizeBytes), value(1));
    }
    // Applies to Format rows too, although props.format may be set for a file that cannot be read.
    if (!props.valid)
        return true;
    return !passesImage(basis_ == SizeBasis::Shown ? shown(props) : props);
}

bool FilterTest::passesImage(const ImageProperties &props) const
{
    switch (kind_) {
    case FilterKind::WidthHeight:
        return meetsBothSides(value(0), value(1), value(2), props.width, props.height);
    case FilterKind::Width:
        return meets(value(0), props.width, value(1));
    case FilterKind::Height:
        return meets(value(0), props.height, value(1));
    case FilterKind::LandscapePortrait:
        // A square picture passes both orientations.
        return value(0) == 0 ? props.width >= props.height : props.width <= props.height;
    case FilterKind::ColorFormat:
        // Compares the bits of the whole pixel: three samples of 8 bits match 24, while three of
        // 16 bits give 48 and match no code.
        return qint64(props.samplesPerPixel) * props.bitsPerSample ==
               ColorFormatBitsPerPixel(value(0));
    case FilterKind::Resolution:
        // A file without a resolution (0), or with a value of 1, counts as 96 dpi.
        return meets(value(0), props.dpiX <= 1 ? 96 : props.dpiX, value(1));
    case FilterKind::Megapixels:
        // The row counts in tenths of a megapixel: 4000x3000 is 12000000 pixels, equal to a value
        // of 120. Widening comes before multiplying to avoid int overflow.
        return meets(value(0), qint64(props.width) * props.height, qint64(value(1)) * 100000);
    case FilterKind::AspectRatio:
        return meetsAspect(value(0), value(1), value(2), value(3), props.width, props.height);
    case FilterKind::Format:
        return props.format &&
               formats_.contains(QLatin1StringView(props.format), Qt::CaseInsensitive);
    // Already answered in rejects(), so it is not reached from there.
    case FilterKind::FileSize:
        break;
    }
    return true;
}

FilterJudgement FilterRejects(const FilterEntry &row, const ImageProperties &props,
                              qint64 sizeBytes, SizeBasis basis)
{
    const FilterTest test(row, basis);
    // Here an unreadable row rejects the file, whereas rejects() alone would pass it.
    if (test.error())
        return {true, test.error()};
    return {test.rejects(props, sizeBytes), std::nullopt};
}

} // namespace quarrow
