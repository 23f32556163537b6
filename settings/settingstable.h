#pragma once

#include "appsettings.h"

#include <array>
#include <QString>
#include <variant>

namespace quarrow {

/** The key below the hive's root that holds every setting. */
inline const QString kSettingsKey = QStringLiteral("Software\\Velmora\\Quarrow\\Options");

/** The field of AppSettings a stored value fills; its type picks the storage rule. */
using SettingField = std::variant<bool AppSettings::*, int AppSettings::*, QString AppSettings::*>;

/** One stored value: its name and its field. */
struct SettingRow
{
    const char *name;
    SettingField field;
};

/** Every stored value, in the order it is read and written. */
extern const std::array<SettingRow, 45> kSettingRows;

} // namespace quarrow
