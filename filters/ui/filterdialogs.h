#pragma once

#include "filterkind.h"

#include <QList>

class QWidget;

namespace quarrow {

struct AppSettings;
class FilterDialog;

/** The kinds in the order of the "Add Filter ..." menu. */
const QList<FilterKind> &MenuFilterKinds();

/** Creates the dialog of @p kind (e.g. TFormWidth for "Width"), owned by @p parent. */
FilterDialog *CreateFilterDialog(FilterKind kind, AppSettings &settings, QWidget *parent);

} // namespace quarrow
