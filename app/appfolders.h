#pragma once

#include <QString>

namespace quarrow {

/**
 * Makes sure the folder "Quarrow" exists in the per-user application data folder, creating
 * it with any missing parents. A folder that cannot be created is not reported.
 * Returns the folder's path.
 */
QString EnsureAppDataFolder();

/**
 * Makes sure the folder "Quarrow" exists in the user's documents folder (creating it with
 * any missing parents, silently) and returns the path of the default filter list inside it.
 */
QString PrepareDefaultFilterListPath();

} // namespace quarrow
