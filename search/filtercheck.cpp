/*
 * Explains in text why a filter row cannot be applied or passes every file. CheckFilterRow()
 * resolves the keyword first, since the kind decides which keys to read, and hands Format rows to
 * checkFormatRow() because their values are names. For the other kinds it looks for a conversion
 * error, then missing keys, then values out of range, each stage relying on the one before. The
 * helpers above it word the messages.
 */
#include "filtercheck.h"

#include "filterkind.h"

namespace quarrow {

namespace {

QStringList allKeywords()
{
    QStringList keywords;
    // Relies on the kinds being numbered from 0 without gaps up to LastFilterKind.
    for (int k = 0; k <= int(LastFilterKind); ++k)
        keywords << FilterKindKeyword(FilterKind(k));
    return keywords;
}

QString unknownKind(const QString &keyword)
{
    const QStringList keywords = allKeywords();
    for (const QString &known : keywords) {
        // The exact match has already failed, so a match here means that only case or surrounding
        // spaces differ.
        if (keyword.trimmed().compare(known, Qt::CaseInsensitive) == 0)
            return QStringLiteral("'%1' is not a kind of filter (kinds are written exactly, "
                                  "case included): did you mean '%2'?")
                .arg(keyword, known);
    }
    return QStringLiteral("'%1' is not a kind of filter; the kinds are %2")
        .arg(keyword, keywords.join(QStringLiteral(", ")));
}

/** Where the reading of @p params stops at an empty pair, or -1 when it has none. */
qsizetype emptyPairAt(const QString &params)
{
    // A leading ';' is an empty pair of its own, which the search for ";;" would miss.
    if (params.startsWith(u';'))
        return 0;
    return params.indexOf(QStringLiteral(";;"));
}

QString missingKey(const QString &params, const QString &key)
{
    QString text = QStringLiteral("key '%1' is missing").arg(key);
    const qsizetype stop = emptyPairAt(params);
    // Without any ';' lastIndexOf() gives -1, so the tail is the whole string; after a final ';'
    // it is empty.
    const QString tail = params.sliced(params.lastIndexOf(u';') + 1);
    // The likeliest cause is tried in order. In "Width1Cond=0;;WidthCond=800;" reading stops at 12
    // and WidthCond is found beyond it; in "Width1Cond=0;WidthCond=800" it is in the unterminated
    // tail.
    if (stop >= 0 && params.indexOf(key, stop) >= 0)
        text += QStringLiteral(": the parameters are read only up to the empty pair ';;'");
    else if (tail.contains(key))
        text += QStringLiteral(": its pair '%1' lacks the final ';'").arg(tail);
    else if (params.contains(key, Qt::CaseInsensitive))
        text += QStringLiteral(" (keys are written exactly, case included)");
    return text;
}

QString codeOutOfRange(FilterKind kind, int code)
{
    return QStringLiteral("%1=%2 is not one of the codes %3")
        .arg(FilterKeys(kind).first(), QString::number(code), FilterCodeMeanings(kind));
}

QString valueOutOfRange(const QString &key, int value, FilterValueRange range)
{
    return QStringLiteral("%1=%2 is not from %3 to %4")
        .arg(key, QString::number(value), QString::number(range.lowest),
             QString::number(range.highest));
}

FilterRowCheck checkFormatRow(const FilterEntry &row)
{
    FilterRowCheck check;
    const QString &key = FilterKeys(FilterKind::Format).first();
    const std::optional<QStringList> names = FilterFormatNames(row.params);
    if (!names)
        check.warnings << missingKey(row.params, key);
    else if (names->isEmpty())
        check.warnings << QStringLiteral("%1 names no format").arg(key);
    // Set before the notes are added, so an unknown format name alone does not make the row
    // malformed.
    check.malformed = !check.warnings.isEmpty();
    for (const QString &name : names.value_or(QStringList())) {
        if (!KnownFormatName(name))
            check.notes << QStringLiteral("'%1' is not a format this version reads, so no "
                                          "file is of that format")
                               .arg(name);
    }
    return check;
}

} // namespace

FilterRowCheck CheckFilterRow(const FilterEntry &row)
{
    FilterRowCheck check;
    const std::optional<FilterKind> kind = FilterKindFromKeyword(row.kind);
    if (!kind) {
        check.warnings << unknownKind(row.kind);
        check.malformed = true;
        return check;
    }
    if (*kind == FilterKind::Format)
        return checkFormatRow(row);
    const QStringList &keys = FilterKeys(*kind);
    const ParsedFilterParams parsed = ParseFilterParams(row.params, keys);
    // A conversion error ends the reading early, so keys absent from the values may still be in
    // the text and are not reported as missing.
    if (parsed.error) {
        check.error = parsed.error;
        return check;
    }
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (!parsed.values[k])
            check.warnings << missingKey(row.params, keys[k]);
    }
    // Taken before the range checks: a row with all its keys but a code of 7 gets a warning
    // without being malformed.
    check.malformed = !check.warnings.isEmpty();
    // The values are dereferenced below, which needs every key to have been found.
    if (check.warnings.isEmpty()) {
        const int code = *parsed.values.first();
        if (code < 0 || code > HighestFilterCode(*kind))
            check.warnings << codeOutOfRange(*kind, code);
        // Starts at 1 because the first key holds the code checked above.
        for (qsizetype k = 1; k < keys.size(); ++k) {
            const std::optional<FilterValueRange> range = FilterValueLimits(*kind, k);
            const int value = *parsed.values[k];
            if (range && (value < range->lowest || value > range->highest))
                check.warnings << valueOutOfRange(keys[k], value, *range);
        }
    }
    return check;
}

} // namespace quarrow
