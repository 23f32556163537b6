#pragma once

#include "appsettings.h"

#include <QString>

namespace quarrow {

class RegistryStore;

/**
 * Fills @p settings from the stored values: the machine-wide "Language" (read only) gives
 * the default language, then every per-user value in table order; missing or unreadable
 * values take their defaults. Reports nothing.
 */
void LoadSettings(AppSettings &settings);

/**
 * Writes every field of @p settings to the per-user store, replacing the file atomically.
 * Returns false when the store cannot be written (the caller shows "Error saving settings!");
 * @p tooLarge (when given) then tells whether the cause is a file holding more than a settings
 * file may, which was not read and is kept as it is.
 */
bool SaveSettings(const AppSettings &settings, bool *tooLarge = nullptr);

/**
 * Fills @p settings from @p user, the machine-wide "Language" of @p machine (may be null)
 * supplying that value's default. The three folder values (AddFolderPath, AddFilePath,
 * CopyFolder) become @p homeFolder when missing or when the folder stored no longer exists.
 */
void LoadSettings(AppSettings &settings, const RegistryStore &user, const RegistryStore *machine,
                  const QString &homeFolder);

/**
 * Writes every field of @p settings into @p user in table order, then commits. Stops at the
 * first value that cannot be written and returns false.
 */
bool SaveSettings(const AppSettings &settings, RegistryStore &user);

} // namespace quarrow
