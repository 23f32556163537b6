/*
 * Runs a modal file picker whose format entry and start folder are remembered through the settings
 * object. The stored values seed the dialog before it runs; after acceptance they are written back
 * from the dialog's answer, and the files go through the shared sort. Cancelling leaves before
 * either value is written, so the settings change only together with a returned list.
 */
#include "addfilesdialog.h"

#include "appsettings.h"
#include "formattables.h"

#include <algorithm>
#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>

namespace quarrow {

namespace {

// The dialog answers the caption alone when it hides the masks; 1-based, 0 when unknown.
int FilterIndex(const QStringList &filters, const QString &selected)
{
    const std::span<const FormatEntry> entries = AddFilesFormats();
    for (size_t i = 0; i < entries.size(); ++i) {
        // value() yields an empty string past the end, so a filter list shorter than the format
        // table is not indexed out of range.
        if (selected == entries[i].caption || selected == filters.value(qsizetype(i)))
            return int(i) + 1;
    }
    return 0;
}

} // namespace

std::optional<QStringList> ChooseFilesToAdd(QWidget *parent, AppSettings &settings)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenIEDialog1"));
    // The widget dialog shows the captions exactly as listed, with the masks hidden.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.resize(820, 520);
    const QStringList filters = AddFilesNameFilters();
    dialog.setNameFilters(filters);
    // A stored index of 3 selects filters[2]; 0, or an index beyond the list, falls back to the
    // first entry.
    const int index = settings.OpenFilterIndex >= 1 && settings.OpenFilterIndex <= filters.size()
                          ? settings.OpenFilterIndex
                          : 1;
    dialog.selectNameFilter(filters[index - 1]);
    if (!settings.AddFilePath.isEmpty())
        dialog.setDirectory(settings.AddFilePath);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;

    QStringList files = dialog.selectedFiles();
    if (const int chosen = FilterIndex(filters, dialog.selectedNameFilter()); chosen > 0)
        settings.OpenFilterIndex = chosen;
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
