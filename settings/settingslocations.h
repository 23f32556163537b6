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
 * The folder of the running executable with a trailing separator, in native form. Works
 * before an application object exists.
 */
QString ExeFolder();

} // namespace quarrow
