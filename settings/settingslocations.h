#pragma once

#include <QString>

namespace quarrow {

/** The per-user settings file: $XDG_CONFIG_HOME (default ~/.config) + "/Velmora/Quarrow.reg". */
QString UserSettingsFilePath();

/**
 * The machine-wide settings file, read only: the first folder of $XDG_CONFIG_DIRS (default
 * /etc/xdg) + "/Velmora/Quarrow.reg".
 */
QString MachineSettingsFilePath();

/**
 * Where the file and folder dialogs start when no folder is remembered: the user's pictures
 * folder when it exists, else the home folder; with a trailing separator, in native form.
 */
QString HomeFolder();

} // namespace quarrow
