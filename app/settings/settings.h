#pragma once

#include "appsettings.h"

namespace quarrow {

/**
 * Fills @p settings from the stored values: the machine-wide "Language" (read only) gives
 * the default language, then every per-user value in table order; missing or unreadable
 * values take their defaults. Reports nothing.
 */
void LoadSettings(AppSettings &settings);

/**
 * Writes every field of @p settings to the per-user store, replacing the file atomically.
 * Returns false when the store cannot be written (the caller shows "Error saving settings!").
 */
bool SaveSettings(const AppSettings &settings);

} // namespace quarrow
