#include "rememberedfilters.h"

#include "appsettings.h"

#include <QList>

namespace quarrow {

namespace {

// The one place a row is made from chosen values; the command line builds its rows the same way.
FilterEntry row(FilterKind kind, const QList<int> &values)
{
    return {FilterKindKeyword(kind), FormatFilterParams(kind, values)};
}

FilterEntry WidthHeightRow(int condition, int width, int height)
{
    return row(FilterKind::WidthHeight, {condition, width, height});
}
FilterEntry WidthRow(int condition, int width)
{
    return row(FilterKind::Width, {condition, width});
}
FilterEntry HeightRow(int condition, int height)
{
    return row(FilterKind::Height, {condition, height});
}
FilterEntry LandscapePortraitRow(bool portrait)
{
    return row(FilterKind::LandscapePortrait, {portrait ? 1 : 0});
}
FilterEntry ColorFormatRow(int colorIndex)
{
    return row(FilterKind::ColorFormat, {colorIndex});
}
FilterEntry FileSizeRow(int condition, int kilobytes)
{
    return row(FilterKind::FileSize, {condition, kilobytes});
}
FilterEntry ResolutionRow(int condition, int dpi)
{
    return row(FilterKind::Resolution, {condition, dpi});
}

/** The whole-number remembered values of @p kind, in the kind's key order. */
QList<int AppSettings::*> numberFields(FilterKind kind)
{
    switch (kind) {
    case FilterKind::WidthHeight:
        return {&AppSettings::WidthHeightCond, &AppSettings::WidthCond, &AppSettings::HeightCond};
    case FilterKind::Width:
        return {&AppSettings::Width1Cond, &AppSettings::WidthCond};
    case FilterKind::Height:
        return {&AppSettings::Height1Cond, &AppSettings::HeightCond};
    case FilterKind::ColorFormat:
        return {&AppSettings::ColorFormatCond};
    case FilterKind::FileSize:
        return {&AppSettings::FileSizeCond, &AppSettings::FileSizeVal};
    case FilterKind::Resolution:
        return {&AppSettings::ResolutCond, &AppSettings::ResolutVal};
    case FilterKind::LandscapePortrait:
        break;
    }
    return {};
}

} // namespace

FilterEntry RememberedFilterRow(FilterKind kind, const AppSettings &s)
{
    switch (kind) {
    case FilterKind::WidthHeight:
        return WidthHeightRow(s.WidthHeightCond, s.WidthCond, s.HeightCond);
    case FilterKind::Width:
        return WidthRow(s.Width1Cond, s.WidthCond);
    case FilterKind::Height:
        return HeightRow(s.Height1Cond, s.HeightCond);
    case FilterKind::LandscapePortrait:
        return LandscapePortraitRow(s.LandscPortrCond);
    case FilterKind::ColorFormat:
        return ColorFormatRow(s.ColorFormatCond);
    case FilterKind::FileSize:
        return FileSizeRow(s.FileSizeCond, s.FileSizeVal);
    case FilterKind::Resolution:
        return ResolutionRow(s.ResolutCond, s.ResolutVal);
    }
    return {};
}

void RememberFilterValues(FilterKind kind, const FilterValues &values, AppSettings &settings)
{
    if (kind == FilterKind::LandscapePortrait) {
        if (!values.isEmpty() && values.first())
            settings.LandscPortrCond = *values.first() != 0;
        return;
    }
    const QList<int AppSettings::*> fields = numberFields(kind);
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i) {
        if (values[i])
            settings.*fields[i] = *values[i];
    }
}

} // namespace quarrow
