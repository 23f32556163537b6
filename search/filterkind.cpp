/*
 * Holds the vocabulary of the filter rows: keywords, parameter keys, codes and limits for each
 * kind. Most lookups go through one table, read by position for a known kind and searched for a
 * keyword. Colour codes have a table of their own that is read in both directions. The tables of
 * strings are built on first use and stay alive, so references to them remain valid.
 */
#include "filterkind.h"

#include "formatnames.h"

#include <array>

namespace quarrow {

namespace {

struct KindInfo
{
    FilterKind kind;
    QString keyword;
    // The code or condition comes first where the kind has one; callers rely on that position.
    QStringList keys;
};

const std::array<KindInfo, 10> &kinds()
{
    static const std::array<KindInfo, 10> table{{
        {FilterKind::WidthHeight,
         QStringLiteral("WidthHeight"),
         {QStringLiteral("WidthHeightCond"), QStringLiteral("WidthCond"),
          QStringLiteral("HeightCond")}},
        {FilterKind::Width,
         QStringLiteral("Width"),
         {QStringLiteral("Width1Cond"), QStringLiteral("WidthCond")}},
        {FilterKind::Height,
         QStringLiteral("Height"),
         {QStringLiteral("Height1Cond"), QStringLiteral("HeightCond")}},
        {FilterKind::LandscapePortrait,
         QStringLiteral("LandscapePortrait"),
         {QStringLiteral("Orientation")}},
        {FilterKind::ColorFormat, QStringLiteral("ColorFormat"), {QStringLiteral("Color")}},
        {FilterKind::FileSize,
         QStringLiteral("FileSize"),
         {QStringLiteral("FileSizeCond"), QStringLiteral("FileSizeVal")}},
        {FilterKind::Resolution,
         QStringLiteral("Resolution"),
         {QStringLiteral("ResolutCond"), QStringLiteral("ResolutVal")}},
        {FilterKind::Megapixels,
         QStringLiteral("Megapixels"),
         {QStringLiteral("MegapixelsCond"), QStringLiteral("MegapixelsVal")}},
        {FilterKind::AspectRatio,
         QStringLiteral("AspectRatio"),
         {QStringLiteral("AspectCond"), QStringLiteral("AspectW"), QStringLiteral("AspectH"),
          QStringLiteral("AspectTol")}},
        {FilterKind::Format, QStringLiteral("Format"), {QStringLiteral("Formats")}},
    }};
    return table;
}

const KindInfo &info(FilterKind kind)
{
    // The kind's number is the index, so the table must list the kinds in the order of the enum. A
    // new kind needs its entry at the same place and a larger array.
    return kinds()[static_cast<std::size_t>(kind)];
}

} // namespace

std::optional<FilterKind> FilterKindFromKeyword(QStringView keyword)
{
    for (const KindInfo &k : kinds()) {
        // Case counts and spaces are not trimmed, so "width" finds nothing.
        if (keyword == k.keyword)
            return k.kind;
    }
    return std::nullopt;
}

QString FilterKindKeyword(FilterKind kind)
{
    return info(kind).keyword;
}

const QStringList &FilterKeys(FilterKind kind)
{
    return info(kind).keys;
}

int HighestFilterCode(FilterKind kind)
{
    switch (kind) {
    case FilterKind::LandscapePortrait:
        return 1;
    case FilterKind::ColorFormat:
        return 3;
    // The remaining kinds with a code start with a comparison, whose highest code is EqualTo.
    default:
        return EqualTo;
    }
}

QString FilterCodeMeanings(FilterKind kind)
{
    switch (kind) {
    case FilterKind::LandscapePortrait:
        return QStringLiteral("0 = landscape (width >= height), 1 = portrait (width <= height)");
    case FilterKind::ColorFormat:
        return QStringLiteral("0 = 32 bits per pixel (true colour with alpha, or CMYK), "
                              "1 = 24 bits (true colour), 2 = 8 bits (256 colours or grey), "
                              "3 = 1 bit (black and white)");
    default:
        return QStringLiteral("0 = larger than, 1 = smaller than, 2 = equals");
    }
}

std::optional<FilterValueRange> FilterValueLimits(FilterKind kind, qsizetype keyIndex)
{
    if (kind != FilterKind::AspectRatio || keyIndex == 0)
        return std::nullopt;
    // Index 3 is the tolerance in percent, which may be 0. Indexes 1 and 2 are the sides of the
    // ratio, which may not.
    return keyIndex == 3 ? FilterValueRange{0, 100} : FilterValueRange{1, 100000};
}

const QStringList &FilterFormatChoices()
{
    static const QStringList choices = [] {
        QStringList names;
        // The views carry their own length, which is passed on because a string_view need not end
        // in a null character.
        for (std::string_view name : KnownFormatNames())
            names << QString::fromLatin1(name.data(), qsizetype(name.size()));
        return names;
    }();
    return choices;
}

std::optional<QString> KnownFormatName(QStringView name)
{
    for (const QString &known : FilterFormatChoices()) {
        // Returns the spelling of the list rather than the caller's, so names differing only in
        // case give the same text.
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return known;
    }
    return std::nullopt;
}

namespace {

// The position is the code, so the order must agree with the texts in FilterCodeMeanings().
constexpr std::array<int, 4> ColorFormatBits{32, 24, 8, 1};

} // namespace

int ColorFormatBitsPerPixel(int code)
{
    // The index is not checked: the caller must pass a code from 0 to 3.
    return ColorFormatBits[std::size_t(code)];
}

std::optional<int> ColorFormatCode(int bitsPerPixel)
{
    for (std::size_t code = 0; code < ColorFormatBits.size(); ++code) {
        if (ColorFormatBits[code] == bitsPerPixel)
            return int(code);
    }
    // Depths outside the table have no code, for example 16 bits.
    return std::nullopt;
}

qint64 FileSizeKb(qint64 bytes)
{
    // Rounds up: 1024 bytes are 1 KB, 1025 are 2 and an empty file is 0. Adding the remainder
    // afterwards avoids the overflow that adding 1023 first could cause near the top of the range.
    return bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
}

} // namespace quarrow
