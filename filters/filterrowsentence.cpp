/*
 * Turns one filter row into the sentence shown for it. FilterRowSentence() tests the kind, the
 * parameters, the missing keys, the code and the value ranges in that order, and the first failure
 * picks the sentence; a row that passes them all reaches judgingSentence(), which chooses a
 * pattern by kind and condition and fills in the numbers. Format rows hold names instead of
 * numbers and branch off early. Text taken from the row is shortened by excerpt(), and each
 * pattern is translated before its values are put in.
 */
#include "filterrowsentence.h"

#include "filterkind.h"
#include "filterparams.h"
#include "translatemessage.h"

#include <algorithm>

namespace quarrow {

namespace {

/**
 * @p text from a row, cut short after 100 characters: a sentence is shown whole in tooltips and
 * in the search funnel, and a row's line may hold 64 KiB.
 */
QString excerpt(const QString &text)
{
    constexpr qsizetype kLength = 100;
    return text.size() <= kLength ? text : text.first(kLength) + u'\u2026';
}

/**
 * @p kilobytes (of 1024 bytes, as the row compares them) in the largest unit of 1024 that
 * holds the number whole, so the boundary stays exactly where the row puts it.
 */
QString kilobytesText(int kilobytes)
{
    // 2048 gives 2 MB and 1048576 gives 1 GB, while 1536 stays 1536 kB because 1.5 MB would not be
    // whole. Zero and negative numbers skip the loop and stay in kB; GB is the last unit, so
    // 1073741824 reads as 1024 GB.
    qint64 value = kilobytes;
    int unit = 0;
    while (value > 0 && value % 1024 == 0 && unit < 2) {
        value /= 1024;
        ++unit;
    }
    const QString name = unit == 0   ? TranslateMessage(QStringLiteral("kB"))
                         : unit == 1 ? TranslateMessage(QStringLiteral("MB"))
                                     : TranslateMessage(QStringLiteral("GB"));
    return QString::number(value) + u' ' + name;
}

/** The sentence of a width-and-height row for @p condition, with the two sides left open. */
QString bothSidesSentence(int condition)
{
    if (condition == LargerThan)
        return TranslateMessage(
            QStringLiteral("Width and height larger than %1 x %2 pixels, in either orientation"));
    if (condition == SmallerThan)
        return TranslateMessage(
            QStringLiteral("Width and height smaller than %1 x %2 pixels, in either orientation"));
    // Equality is what remains: FilterRowSentence() has already turned away codes outside the
    // kind's range.
    return TranslateMessage(
        QStringLiteral("Width and height equal to %1 x %2 pixels, in either orientation"));
}

/** The sentence of a one-value threshold row of @p kind for @p condition, the value left open. */
QString thresholdSentence(FilterKind kind, int condition)
{
    const bool larger = condition == LargerThan;
    const bool smaller = condition == SmallerThan;
    switch (kind) {
    case FilterKind::Width:
        return larger    ? TranslateMessage(QStringLiteral("Width larger than %1 pixels"))
               : smaller ? TranslateMessage(QStringLiteral("Width smaller than %1 pixels"))
                         : TranslateMessage(QStringLiteral("Width equal to %1 pixels"));
    case FilterKind::Height:
        return larger    ? TranslateMessage(QStringLiteral("Height larger than %1 pixels"))
               : smaller ? TranslateMessage(QStringLiteral("Height smaller than %1 pixels"))
                         : TranslateMessage(QStringLiteral("Height equal to %1 pixels"));
    case FilterKind::FileSize:
        return larger    ? TranslateMessage(QStringLiteral("File size larger than %1"))
               : smaller ? TranslateMessage(QStringLiteral("File size smaller than %1"))
                         : TranslateMessage(QStringLiteral("File size equal to %1"));
    case FilterKind::Megapixels:
        return larger    ? TranslateMessage(QStringLiteral("Megapixels larger than %1"))
               : smaller ? TranslateMessage(QStringLiteral("Megapixels smaller than %1"))
                         : TranslateMessage(QStringLiteral("Megapixels equal to %1"));
    case FilterKind::Resolution:
    default:
        return larger    ? TranslateMessage(QStringLiteral("Resolution larger than %1 dpi"))
               : smaller ? TranslateMessage(QStringLiteral("Resolution smaller than %1 dpi"))
                         : TranslateMessage(QStringLiteral("Resolution equal to %1 dpi"));
    }
}

/** The sentence of an aspect ratio row for @p condition, the ratio and tolerance left open. */
QString aspectSentence(int condition)
{
    if (condition == LargerThan)
        return TranslateMessage(QStringLiteral(
            "Aspect ratio larger than %1:%2 by more than %3%, in either orientation"));
    if (condition == SmallerThan)
        return TranslateMessage(QStringLiteral(
            "Aspect ratio smaller than %1:%2 by more than %3%, in either orientation"));
    return TranslateMessage(
        QStringLiteral("Aspect ratio equal to %1:%2 within %3%, in either orientation"));
}

/** The sentence of a row of @p kind whose @p values are all present and whose code is valid. */
QString judgingSentence(FilterKind kind, const QList<int> &values)
{
    // The code comes first and the other values follow in key order, so the indexes below depend
    // on the order FilterKeys() gives for each kind.
    const int code = values.first();
    switch (kind) {
    case FilterKind::LandscapePortrait:
        return code == 0 ? TranslateMessage(QStringLiteral("Landscape or square"))
                         : TranslateMessage(QStringLiteral("Portrait or square"));
    case FilterKind::ColorFormat:
        return TranslateMessage(QStringLiteral("Colour: %1 bit"))
            .arg(ColorFormatBitsPerPixel(code));
    case FilterKind::WidthHeight:
        return bothSidesSentence(code).arg(QString::number(values[1]), QString::number(values[2]));
    case FilterKind::FileSize:
        return thresholdSentence(kind, code).arg(kilobytesText(values[1]));
    case FilterKind::Megapixels:
        // The row stores megapixels in tenths: 25 is shown as 2.5, with the decimal sign of the
        // interface language.
        return thresholdSentence(kind, code)
            .arg(MessageLocale().toString(values[1] / 10.0, 'f', 1));
    case FilterKind::AspectRatio:
        // The larger side goes first whichever way the row holds them, so 9 and 16 read as 16:9.
        return aspectSentence(code).arg(QString::number(std::max(values[1], values[2])),
                                        QString::number(std::min(values[1], values[2])),
                                        QString::number(values[3]));
    default:
        return thresholdSentence(kind, code).arg(values[1]);
    }
}

QString missingKeysSentence(const QStringList &missing)
{
    const QString keys = missing.join(QStringLiteral(", "));
    return missing.size() == 1
               ? TranslateMessage(QStringLiteral("Lets every file pass: key %1 is missing"))
                     .arg(keys)
               : TranslateMessage(QStringLiteral("Lets every file pass: keys %1 are missing"))
                     .arg(keys);
}

/** The sentence of a Format row: the names it accepts, or why it lets every file pass. */
QString formatSentence(const QString &params)
{
    // No value means that the key itself is absent; an empty list means the key is there but names
    // nothing. The two get different sentences.
    const std::optional<QStringList> names = FilterFormatNames(params);
    if (!names)
        return missingKeysSentence(FilterKeys(FilterKind::Format));
    // This test has to come before first() and last(), which need at least one name.
    if (names->isEmpty())
        return TranslateMessage(QStringLiteral("Lets every file pass: no format is named"));
    if (names->size() == 1)
        return TranslateMessage(QStringLiteral("Format: %1")).arg(excerpt(names->first()));
    // Three names A, B and C read as "A, B or C". Both texts go in through one arg() call, so a
    // "%2" inside a name is not taken for a place marker. The joined part and the last name are
    // cut separately, which keeps the last one visible after a long list.
    return TranslateMessage(QStringLiteral("Format: %1 or %2"))
        .arg(excerpt(names->first(names->size() - 1).join(QStringLiteral(", "))),
             excerpt(names->last()));
}

} // namespace

QString FilterRowSentence(const FilterEntry &row)
{
    const std::optional<FilterKind> kind = FilterKindFromKeyword(row.kind);
    if (!kind)
        return TranslateMessage(QStringLiteral("Lets every file pass: the kind '%1' is unknown"))
            .arg(excerpt(row.kind));
    // Format parameters are names, so they must not reach the parser below, which reads whole
    // numbers.
    if (*kind == FilterKind::Format)
        return formatSentence(row.params);
    const QStringList &keys = FilterKeys(*kind);
    const ParsedFilterParams parsed = ParseFilterParams(row.params, keys);
    // An unreadable number takes precedence over missing keys, because this test comes first.
    if (parsed.error)
        return TranslateMessage(
                   QStringLiteral("The parameters cannot be read: '%1' is not a whole number"))
            .arg(excerpt(parsed.error->valueText));
    QStringList missing;
    QList<int> values;
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (parsed.values[k])
            values << *parsed.values[k];
        else
            missing << keys[k];
    }
    // Past this point values holds one number per key, at the same index as in keys; with a gap
    // the later numbers would have moved up and been checked against the wrong key.
    if (!missing.isEmpty())
        return missingKeysSentence(missing);
    const int highest = HighestFilterCode(*kind);
    // With a highest code of 2, codes 0 to 2 pass, and -1 or 3 is named in the sentence.
    if (values.first() < 0 || values.first() > highest)
        return TranslateMessage(
                   QStringLiteral("Lets every file pass: %1 is %2, not a code from 0 to %3"))
            .arg(keys.first(), QString::number(values.first()), QString::number(highest));
    // Key 0 is the code, already checked. A key without limits accepts any whole number, and both
    // limits belong to the range.
    for (qsizetype k = 1; k < keys.size(); ++k) {
        const std::optional<FilterValueRange> range = FilterValueLimits(*kind, k);
        if (range && (values[k] < range->lowest || values[k] > range->highest))
            return TranslateMessage(
                       QStringLiteral("Lets every file pass: %1 is %2, not from %3 to %4"))
                .arg(keys[k], QString::number(values[k]), QString::number(range->lowest),
                     QString::number(range->highest));
    }
    return judgingSentence(*kind, values);
}

} // namespace quarrow
