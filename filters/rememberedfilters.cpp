/*
 * Copies the values found in a filter row into the remembered settings, reaching the whole numbers
 * through a per-kind list of member pointers and treating the orientation flag and the format
 * names separately.
 */
#include "rememberedfilters.h"

#include "appsettings.h"

#include <QList>

namespace quarrow {

namespace {

/** The whole-number remembered values of @p kind, in the kind's key order. */
QList<int AppSettings::*> numberFields(FilterKind kind)
{
    switch (kind) {
    case FilterKind::WidthHeight:
        // WidthCond and HeightCond are shared with the single-side kinds below, so a Width row
        // also changes the width remembered for this kind.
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
    case FilterKind::Megapixels:
        return {&AppSettings::MegapixelsCond, &AppSettings::MegapixelsVal};
    case FilterKind::AspectRatio:
        return {&AppSettings::AspectCond, &AppSettings::AspectW, &AppSettings::AspectH,
                &AppSettings::AspectTol};
    case FilterKind::LandscapePortrait:
    case FilterKind::Format:
        break;
    }
    return {};
}

} // namespace

void RememberFilterValues(FilterKind kind, const FilterValues &values, AppSettings &settings)
{
    if (kind == FilterKind::LandscapePortrait) {
        if (!values.isEmpty() && values.first())
            settings.LandscPortrCond = *values.first() != 0;
        return;
    }
    const QList<int AppSettings::*> fields = numberFields(kind);
    // Values pair with fields by position: 1, nothing, 768 for WidthHeight sets WidthHeightCond
    // and HeightCond and leaves WidthCond alone. Kinds with no fields skip the loop.
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i) {
        if (values[i])
            settings.*fields[i] = *values[i];
    }
}

void RememberFormatNames(const QString &params, AppSettings &settings)
{
    // A key present with no names stores an empty string, unlike a missing key.
    if (const std::optional<QStringList> names = FilterFormatNames(params))
        settings.FormatNames = names->join(u',');
}

} // namespace quarrow
