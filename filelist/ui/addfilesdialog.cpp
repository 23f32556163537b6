/*
 * Lets the user pick files to add and remembers the filter entry and folder used. ChooseFilesToAdd
 * turns the stored 1-based entry into a preselected filter, runs PickFiles, and has FilterIndex
 * turn the filter text answered back into an entry. The settings are written after the cancel
 * check and before the files are sorted.
 */
#include "addfilesdialog.h"

#include "appsettings.h"
#include "filepicker.h"
#include "formattables.h"

#include <algorithm>
#include <QCollator>
#include <QFileInfo>

namespace quarrow {

namespace {

// The dialog answers the caption alone when it hides the masks; 1-based, 0 when unknown.
int FilterIndex(const QStringList &filters, const QString &selected)
{
    const std::span<const FormatEntry> entries = AddFilesFormats();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (selected == entries[i].caption || selected == filters.value(qsizetype(i)))
            return int(i) + 1;
    }
    return 0;
}

} // namespace

std::optional<QStringList> ChooseFilesToAdd(QWidget *parent, AppSettings &settings)
{
    const QStringList filters = AddFilesNameFilters();
    // A stored index outside 1 to filters.size() falls back to 1, which keeps filters[index - 1]
    // in range as long as the table has an entry.
    const int index = settings.OpenFilterIndex >= 1 && settings.OpenFilterIndex <= filters.size()
                          ? settings.OpenFilterIndex
                          : 1;
    FilePickRequest request;
    request.mode = FilePickRequest::Mode::OpenFiles;
    request.objectName = QStringLiteral("OpenIEDialog1");
    // The captions are shown exactly as listed, with the masks hidden.
    request.captionsOnly = true;
    request.nameFilters = filters;
    request.selectedNameFilter = filters[index - 1];
    request.folder = settings.AddFilePath;
    FilePickAnswer answer = PickFiles(parent, request);
    if (answer.cancelled())
        return std::nullopt;

    QStringList files = std::move(answer.files);
    if (const int chosen = FilterIndex(filters, answer.nameFilter); chosen > 0)
        settings.OpenFilterIndex = chosen;
    // first() needs a non-empty list, so an answer that is not cancelled must hold at least one
    // file.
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
