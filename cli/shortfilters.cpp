/*
 * Turns one short option and its value, such as --width '>800', into a filter row or into an error
 * that says what was expected. BuildShortFilter picks a row function by option name; for most
 * options that function splits off the sign with comparison(), reads the rest with a strict parser
 * and hands the numbers to a row builder. The parsers answer nullopt for what they refuse, and the
 * row functions word the error, to which hints about '>=' or shell redirection may be added.
 */
#include "shortfilters.h"

#include "filterbuilders.h"
#include "filterkind.h"

#include <cmath>
#include <limits>
#include <optional>
#include <QFileInfo>
#include <QRegularExpression>

namespace quarrow {

namespace {

constexpr int MaxValue = std::numeric_limits<int>::max();

/** A condition sign and the text after it. */
struct Comparison
{
    int condition = LargerThan;
    QString operand;
};

// Gives nullopt when the value is empty or starts with no sign. The operand is not checked here:
// '>' alone leaves it empty and '>=800' leaves '=800', which the number parsers then refuse.
std::optional<Comparison> comparison(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // The position of a sign is its condition code: '>' 0 (larger), '<' 1 (smaller), '=' 2
    // (equals). Reordering this string would change what the rows mean.
    static const QString signs = QStringLiteral("><=");
    const qsizetype sign = signs.indexOf(text[0]);
    if (sign < 0)
        return std::nullopt;
    return Comparison{int(sign), text.sliced(1).trimmed()};
}

/** A whole number from 0 to the largest int, digits only. */
std::optional<int> wholeNumber(const QString &text)
{
    // toInt() alone would also accept a sign, as in '+5' or '-5'.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // 2147483648 passes the pattern but is one too large for int, so ok turns false.
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

/** Kilobytes for a size in bytes with an optional k, M or G suffix, rounded up. */
std::optional<int> kilobytes(const QString &text)
{
    // k is taken in either case, M and G as capitals only: '2m' is refused.
    static const QRegularExpression size(QStringLiteral("^([0-9]+(?:\\.[0-9]+)?)([kKMG]?)$"));
    const QRegularExpressionMatch m = size.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    static const QString units = QStringLiteral(" kmg");
    const QString suffix = m.captured(2).toLower();
    // The position is the power of 1024: no suffix 0, k 1, M 2, G 3. The space stands in for a
    // missing suffix, which has no first character to read.
    const qsizetype power = units.indexOf(suffix.isEmpty() ? QChar(u' ') : suffix[0]);
    // '2M' gives 2 * 1024 * 1024 / 1024 = 2048; '2049' gives just over 2 and becomes 3.
    const double kB = std::ceil(m.captured(1).toDouble() * std::pow(1024.0, double(power)) / 1024);
    // Tested before the cast, since converting a double outside the range of int is undefined.
    // '2047G' still fits; '2048G' is 2147483648 kB, one too many.
    if (!(kB <= MaxValue))
        return std::nullopt;
    return int(kB);
}

/** For ">=" and "<=", which people try first: the strict condition that means the same. */
QString conditionHint(const QString &option, const QString &value)
{
    const QString text = value.trimmed();
    const std::optional<int> n =
        wholeNumber(text.sliced(std::min<qsizetype>(2, text.size())).trimmed());
    // '>=800' is answered with '>799'. Zero gets no hint, because wholeNumber would refuse the -1.
    if (text.startsWith(u">=") && n && *n > 0)
        return QStringLiteral("; %1 '%2' means %1 '>%3'")
            .arg(option, text, QString::number(*n - 1));
    // '<=800' is answered with '<801'; at the largest int, adding 1 would overflow.
    if (text.startsWith(u"<=") && n && *n < MaxValue)
        return QStringLiteral("; %1 '%2' means %1 '<%3'")
            .arg(option, text, QString::number(*n + 1));
    return QString();
}

QString refused(const QString &option, const QString &value, const QString &wanted)
{
    // One arg() call with all three strings fills the places in a single pass, so a '%1' typed in
    // the value stays as it is.
    return QStringLiteral("%1 '%2': %3").arg(option, value, wanted);
}

/** A value of @p option as it must be written, e.g. "--size '>2M'". */
QString quotedExample(const QString &option)
{
    // Lists the options whose value starts with a sign. --colors and --format are absent, and so
    // ShellRedirectionHint stays empty for them.
    static const std::pair<const char16_t *, const char16_t *> examples[] = {
        {u"--width", u">800"},   {u"--height", u">600"},           {u"--size", u">2M"},
        {u"--dpi", u">150"},     {u"--dimensions", u">1920x1080"}, {u"--megapixels", u">12"},
        {u"--aspect", u"=16:9"},
    };
    for (const auto &[name, example] : examples) {
        if (option == name)
            return QStringLiteral("%1 '%2'").arg(option, QString::fromUtf16(example));
    }
    return QString();
}

// Serves the options with a single number after the sign. The flag size selects the parser and so
// the unit that build receives: whole kB, or the number as typed.
ShortFilter thresholdRow(const QString &option, const QString &value,
                         FilterEntry (*build)(int, int), bool size)
{
    const QString wanted =
        size ? QStringLiteral("expected >, < or = and a size in bytes, with k, M or G for units "
                              "of 1024 (e.g. '>2M')")
             : QStringLiteral("expected >, < or = and a whole number (e.g. '>800')");
    const std::optional<Comparison> c = comparison(value);
    const std::optional<int> n =
        c ? (size ? kilobytes(c->operand) : wholeNumber(c->operand)) : std::nullopt;
    if (!n) {
        // Sizes are rounded to whole kB, so one byte less is not the same row: no hint.
        const QString hint = size ? QString() : conditionHint(option, value);
        // At most one hint is filled: conditionHint needs a leading '>=' or '<=', and
        // ShellRedirectionHint is empty for a value that has its sign.
        return {{}, refused(option, value, wanted) + hint + ShellRedirectionHint(option, value)};
    }
    return {build(c->condition, *n), {}};
}

ShortFilter dimensionsRow(const QString &option, const QString &value)
{
    const std::optional<Comparison> c = comparison(value);
    // Without a sign the list is empty and w and h stay unset, so the test on them also covers c.
    // '1920x1080x3' makes three parts and is refused.
    const QStringList sides =
        c ? c->operand.split(QRegularExpression(QStringLiteral("[xX]"))) : QStringList();
    const std::optional<int> w = sides.size() == 2 ? wholeNumber(sides[0].trimmed()) : std::nullopt;
    const std::optional<int> h = sides.size() == 2 ? wholeNumber(sides[1].trimmed()) : std::nullopt;
    if (!w || !h)
        return {{},
                refused(option, value,
                        QStringLiteral("expected >, < or = and WIDTHxHEIGHT (e.g. '>1920x1080')")) +
                    ShellRedirectionHint(option, value)};
    return {WidthHeightRow(c->condition, *w, *h), {}};
}

/** Tenths for a number with at most one decimal, e.g. "2.5" is 25. */
std::optional<int> tenths(const QString &text)
{
    // The second group is the one decimal: '2.5' gives 2 * 10 + 5 = 25. For '12' it is empty and
    // counts as 0, which gives 120; '2.55' does not match.
    static const QRegularExpression number(QStringLiteral("^([0-9]+)(?:\\.([0-9]))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 value = m.captured(1).toLongLong() * 10 + m.captured(2).toInt();
    if (m.captured(1).size() > 10 || value > MaxValue)
        return std::nullopt;
    return int(value);
}

ShortFilter megapixelsRow(const QString &option, const QString &value)
{
    const std::optional<Comparison> c = comparison(value);
    const std::optional<int> n = c ? tenths(c->operand) : std::nullopt;
    if (!n)
        return {{},
                refused(option, value,
                        QStringLiteral("expected >, < or = and megapixels with at most one "
                                       "decimal (e.g. '>12' or '>2.5')")) +
                    ShellRedirectionHint(option, value)};
    return {MegapixelsRow(c->condition, *n), {}};
}

ShortFilter aspectRow(const QString &option, const QString &value)
{
    const std::optional<Comparison> c = comparison(value);
    const QStringList parts = c ? c->operand.split(u':') : QStringList();
    const std::optional<int> w = parts.size() == 2 ? wholeNumber(parts[0].trimmed()) : std::nullopt;
    const std::optional<int> h = parts.size() == 2 ? wholeNumber(parts[1].trimmed()) : std::nullopt;
    // One range serves both sides, and the error text quotes the same numbers that are checked.
    const FilterValueRange range = *FilterValueLimits(FilterKind::AspectRatio, 1);
    // Takes the optional itself, so that a missing number fails like one out of range.
    const auto inRange = [&](std::optional<int> n) {
        return n && *n >= range.lowest && *n <= range.highest;
    };
    if (!inRange(w) || !inRange(h))
        return {{},
                refused(option, value,
                        QStringLiteral("expected >, < or = and W:H, each from %1 to %2 "
                                       "(e.g. '=16:9')")
                            .arg(QString::number(range.lowest), QString::number(range.highest))) +
                    ShellRedirectionHint(option, value)};
    return {AspectRatioRow(c->condition, *w, *h, DefaultAspectTolerance), {}};
}

ShortFilter colorsRow(const QString &option, const QString &value)
{
    const std::optional<int> bits = wholeNumber(value.trimmed());
    // The row stores a code, not the bits: 24 becomes 1.
    const std::optional<int> code = bits ? ColorFormatCode(*bits) : std::nullopt;
    if (!code)
        return {{},
                refused(option, value, QStringLiteral("expected 32, 24, 8 or 1 (bits per pixel)"))};
    return {ColorFormatRow(*code), {}};
}

/** The format name a file extension or a common other name stands for ("jpg": "JPEG"). */
std::optional<QString> formatOfAlias(const QString &name)
{
    static const std::pair<const char16_t *, const char16_t *> aliases[] = {
        {u"jpg", u"JPEG"},      {u"jpe", u"JPEG"},      {u"jfif", u"JPEG"},
        {u"jif", u"JPEG"},      {u"tif", u"TIFF"},      {u"heic", u"HEIF"},
        {u"heics", u"HEIF"},    {u"heifs", u"HEIF"},    {u"avif", u"HEIF"},
        {u"hif", u"HEIF"},      {u"jp2", u"JPEG 2000"}, {u"j2k", u"JPEG 2000"},
        {u"j2c", u"JPEG 2000"}, {u"jpf", u"JPEG 2000"}, {u"jpx", u"JPEG 2000"},
        {u"dib", u"BMP"},       {u"cur", u"ICO"},       {u"pbm", u"PNM"},
        {u"pgm", u"PNM"},       {u"ppm", u"PNM"},       {u"pam", u"PNM"},
        {u"icb", u"TGA"},       {u"vda", u"TGA"},       {u"vst", u"TGA"},
        {u"fit", u"FITS"},      {u"fts", u"FITS"},      {u"pct", u"PICT"},
        {u"jbg", u"JBIG"},      {u"dicom", u"DCM"},     {u"dng", u"RAW"},
        {u"cr2", u"RAW"},       {u"cr3", u"RAW"},       {u"crw", u"RAW"},
        {u"nef", u"RAW"},       {u"nrw", u"RAW"},       {u"arw", u"RAW"},
        {u"orf", u"RAW"},       {u"rw2", u"RAW"},       {u"raf", u"RAW"},
        {u"pef", u"RAW"},       {u"srw", u"RAW"},       {u"svgz", u"SVG"},
    };
    for (const auto &[alias, format] : aliases) {
        // Going through KnownFormatName gives the row the spelling used there; a format it does
        // not know yields nullopt.
        if (name.compare(QString::fromUtf16(alias), Qt::CaseInsensitive) == 0)
            return KnownFormatName(QString::fromUtf16(format));
    }
    return std::nullopt;
}

ShortFilter formatRow(const QString &option, const QString &value)
{
    QStringList names;
    for (const QString &name : value.split(u',')) {
        // Format names come before aliases, so an alias cannot override a format of the same name.
        std::optional<QString> known = KnownFormatName(name.trimmed());
        if (!known)
            known = formatOfAlias(name.trimmed());
        if (!known)
            return {{},
                    refused(option, value,
                            QStringLiteral("'%1' is not a format name; expected names "
                                           "separated by ',', case ignored, from %2, or a "
                                           "common other name such as jpg, tif or heic")
                                .arg(name.trimmed(),
                                     FilterFormatChoices().join(QStringLiteral(", "))))};
        // Compared after translation, so 'jpg,jpeg' puts JPEG in the row once.
        if (!names.contains(*known))
            names << *known;
    }
    return {FormatRow(names), {}};
}

} // namespace

// What is left of a value the shell took as a redirection: nothing, or the next argument, a
// path or an option, without the sign the value began with.
QString ShellRedirectionHint(const QString &option, const QString &value)
{
    const QString example = quotedExample(option);
    const QString text = value.trimmed();
    if (example.isEmpty() || comparison(text))
        return QString();
    // Text that neither starts with '-' nor names an existing path is taken for an ordinary
    // mistake. Unquoted, --size >2M photos leaves 'photos' as the value, and the hint follows if
    // that path exists.
    if (!text.isEmpty() && !text.startsWith(u'-') && !QFileInfo::exists(text))
        return QString();
    return QStringLiteral("; did the shell take a > or < as a redirection? Quote the value, "
                          "e.g. %1")
        .arg(example);
}

const QStringList &ShortFilterOptionsWithValue()
{
    // Each name here needs its own branch in BuildShortFilter; without one it would end in the
    // last line there and build a landscape row.
    static const QStringList options{
        QStringLiteral("--width"),      QStringLiteral("--height"), QStringLiteral("--dimensions"),
        QStringLiteral("--size"),       QStringLiteral("--dpi"),    QStringLiteral("--colors"),
        QStringLiteral("--megapixels"), QStringLiteral("--aspect"), QStringLiteral("--format")};
    return options;
}

const QStringList &ShortFilterFlags()
{
    static const QStringList flags{QStringLiteral("--landscape"), QStringLiteral("--portrait")};
    return flags;
}

ShortFilter BuildShortFilter(const QString &option, const QString &value)
{
    if (option == u"--width")
        return thresholdRow(option, value, WidthRow, false);
    if (option == u"--height")
        return thresholdRow(option, value, HeightRow, false);
    if (option == u"--size")
        return thresholdRow(option, value, FileSizeRow, true);
    if (option == u"--dpi")
        return thresholdRow(option, value, ResolutionRow, false);
    if (option == u"--dimensions")
        return dimensionsRow(option, value);
    if (option == u"--colors")
        return colorsRow(option, value);
    if (option == u"--megapixels")
        return megapixelsRow(option, value);
    if (option == u"--aspect")
        return aspectRow(option, value);
    if (option == u"--format")
        return formatRow(option, value);
    // Reached by any option not matched above, so callers must pass a listed name. The comparison
    // is true for --portrait and false for --landscape.
    return {LandscapePortraitRow(option == u"--portrait"), {}};
}

} // namespace quarrow
