#pragma once

#include <optional>
#include <QStringList>

class QWidget;

namespace quarrow {

struct AppSettings;

/**
 * Shows the Add Files dialog (several files at once, the Add Files format list, entry
 * OpenFilterIndex selected, opened at AddFilePath). On confirmation stores the chosen entry
 * in OpenFilterIndex and the chosen files' folder in AddFilePath, and answers the files
 * sorted case-insensitively in the user's locale; a cancel answers nothing and stores nothing.
 */
std::optional<QStringList> ChooseFilesToAdd(QWidget *parent, AppSettings &settings);

/** Sorts @p files ascending, case-insensitively, in the user's locale. */
void SortFileNames(QStringList &files);

} // namespace quarrow
