/*
 * Turns a FilterKind into the dialog that edits it and fixes the order in which the kinds are
 * offered. FilterListPanel uses both halves: its menu finds an item by the kind's position in
 * MenuFilterKinds(), and CreateFilterDialog() supplies the form it runs to add or edit a row.
 */
#include "filterdialogs.h"

#include "tformaspectratio.h"
#include "tformcolorformat.h"
#include "tformfilesize.h"
#include "tformformat.h"
#include "tformheight.h"
#include "tformlandscapeportrait.h"
#include "tformmegapixels.h"
#include "tformresolution.h"
#include "tformwidth.h"
#include "tformwidthheight.h"

namespace quarrow {

const QList<FilterKind> &MenuFilterKinds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. FilterListPanel::menuItem() uses a kind's index here as the index of its menu item,
    // so this order must match kMenuEntries.
    static const QList<FilterKind> kinds{FilterKind::LandscapePortrait,
                                         FilterKind::WidthHeight,
                                         FilterKind::Width,
                                         FilterKind::Height,
                                         FilterKind::ColorFormat,
                                         FilterKind::FileSize,
                                         FilterKind::Resolution,
                                         FilterKind::Megapixels,
                                         FilterKind::AspectRatio,
                                         FilterKind::Format};
    return kinds;
}

FilterDialog *CreateFilterDialog(FilterKind kind, AppSettings &settings, QWidget *parent)
{
    switch (kind) {
    case FilterKind::WidthHeight:
        return new TFormWidthHeight(settings, parent);
    case FilterKind::Width:
        return new TFormWidth(settings, parent);
    case FilterKind::Height:
        return new TFormHeight(settings, parent);
    case FilterKind::LandscapePortrait:
        return new TFormLandscapePortrait(settings, parent);
    case FilterKind::ColorFormat:
        return new TFormColorFormat(settings, parent);
    case FilterKind::FileSize:
        return new TFormFileSize(settings, parent);
    case FilterKind::Resolution:
        return new TFormResolution(settings, parent);
    case FilterKind::Megapixels:
        return new TFormMegapixels(settings, parent);
    case FilterKind::AspectRatio:
        return new TFormAspectRatio(settings, parent);
    case FilterKind::Format:
        return new TFormFormat(settings, parent);
    }
    // Reached when kind equals none of the cases; the caller then gets null.
    return nullptr;
}

} // namespace quarrow
