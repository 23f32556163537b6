#include "addfilesdialog.h"

#include "appsettings.h"
#include "formattables.h"

#include <algorithm>
#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>

namespace quarrow {

std::optional<QStringList> ChooseFilesToAdd(QWidget *parent, AppSettings &settings)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenIEDialog1"));
    // The widget dialog shows the captions exactly as listed, with the masks hidden.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = AddFilesNameFilters();
    dialog.setNameFilters(filters);
    const int index = settings.OpenFilterIndex >= 1 && settings.OpenFilterIndex <= filters.size()
                          ? settings.OpenFilterIndex
                          : 1;
    dialog.selectNameFilter(filters[index - 1]);
    if (!settings.AddFilePath.isEmpty())
        dialog.setDirectory(settings.AddFilePath);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    QStringList files = dialog.selectedFiles();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        settings.OpenFilterIndex = int(chosen) + 1;
    if (!files.isEmpty())
        settings.AddFilePath = QFileInfo(files.first()).absolutePath();
    SortFileNames(files);
    return files;
}

void SortFileNames(QStringList &files)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(files.begin(), files.end(), collator);
}

} // namespace quarrow
