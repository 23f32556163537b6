#pragma once

#include "filterkind.h"
#include "filterparams.h"

namespace quarrow {

struct AppSettings;

/**
 * Stores the values read from a row of @p kind (one per key of the kind, in key order) into
 * the remembered values of @p settings. A key that was not found leaves its value as it was;
 * an orientation reads as portrait for any number but 0.
 */
void RememberFilterValues(FilterKind kind, const FilterValues &values, AppSettings &settings);

/**
 * Stores the format names of a Format row's @p params, unknown ones included, as the
 * remembered checks of @p settings; a row without the key leaves them as they were.
 */
void RememberFormatNames(const QString &params, AppSettings &settings);

} // namespace quarrow
