#include "filterkind.h"

#include <array>

namespace quarrow {

namespace {

struct KindInfo
{
    FilterKind kind;
    QString keyword;
    QStringList keys;
};

const std::array<KindInfo, 7> &kinds()
{
    static const std::array<KindInfo, 7> table{{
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
    }};
    return table;
}

const KindInfo &info(FilterKind kind)
{
    return kinds()[static_cast<std::size_t>(kind)];
}

} // namespace

std::optional<FilterKind> FilterKindFromKeyword(QStringView keyword)
{
    for (const KindInfo &k : kinds()) {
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

} // namespace quarrow
