/*
 * Ties the name of each stored setting to the AppSettings field it fills, so that code which loads
 * or saves settings can walk one table instead of naming the fields. A row holds a pointer to
 * member, not a value, so the constant table serves any AppSettings object. The type of the field
 * decides which alternative of the variant a row holds, and with it whether the value is handled
 * as bool, int or QString.
 */
#include "settingstable.h"

namespace quarrow {

// The string is the name under which a value is stored, so changing it cuts users off from the
// value they already have. The C++ field may be renamed freely as long as its string stays.
const std::array<SettingRow, 36> kSettingRows = {{
    {"FirstStart", &AppSettings::FirstStart},
    {"WindowState", &AppSettings::WindowState},
    {"WindowWidth", &AppSettings::WindowWidth},
    {"WindowHeight", &AppSettings::WindowHeight},
    {"WindowLeft", &AppSettings::WindowLeft},
    {"WindowTop", &AppSettings::WindowTop},
    {"Language", &AppSettings::Language},
    {"AddFolderPath", &AppSettings::AddFolderPath},
    {"AddFolderIndex", &AppSettings::AddFolderIndex},
    {"AddFilePath", &AppSettings::AddFilePath},
    {"AddCustomFilter", &AppSettings::AddCustomFilter},
    {"OpenFilterIndex", &AppSettings::OpenFilterIndex},
    {"CustomFilterTxt", &AppSettings::CustomFilterTxt},
    {"CopyFolder", &AppSettings::CopyFolder},
    {"SubFolder", &AppSettings::SubFolder},
    {"FiltersListDefault", &AppSettings::FiltersListDefault},
    {"Path", &AppSettings::Path},
    {"Extension", &AppSettings::Extension},
    {"ReportFileName", &AppSettings::ReportFileName},
    {"ConfCompleted", &AppSettings::ConfCompleted},
    {"DragDropFilterIndex", &AppSettings::DragDropFilterIndex},
    {"DragDropFilter", &AppSettings::DragDropFilter},
    {"WidthHeightCond", &AppSettings::WidthHeightCond},
    {"WidthCond", &AppSettings::WidthCond},
    {"HeightCond", &AppSettings::HeightCond},
    {"Width1Cond", &AppSettings::Width1Cond},
    {"Height1Cond", &AppSettings::Height1Cond},
    {"FileSizeCond", &AppSettings::FileSizeCond},
    {"FileSizeVal", &AppSettings::FileSizeVal},
    {"ResolutCond", &AppSettings::ResolutCond},
    {"ResolutVal", &AppSettings::ResolutVal},
    {"LandscPortrCond", &AppSettings::LandscPortrCond},
    {"ColorFormatCond", &AppSettings::ColorFormatCond},
    {"DisplayStyle", &AppSettings::DisplayStyle},
    {"SortBy", &AppSettings::SortBy},
    {"SortDescending", &AppSettings::SortDescending},
}};

} // namespace quarrow
