#include "filepicker.h"

#include "fitonscreen.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace quarrow {

namespace {

FilePickAnswer AskWithDialog(QWidget *parent, const FilePickRequest &request)
{
    QFileDialog dialog(parent);
    SetUpFileDialog(dialog, request);
    if (request.mode == FilePickRequest::Mode::OpenFiles)
        dialog.resize(820, 520);
    FitDialogOnScreen(dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return {dialog.selectedFiles(), dialog.selectedNameFilter()};
}

FilePicker &InstalledPicker()
{
    static FilePicker picker;
    return picker;
}

QFileDialog::FileMode FileModeOf(FilePickRequest::Mode mode)
{
    switch (mode) {
    case FilePickRequest::Mode::OpenFile:
        return QFileDialog::ExistingFile;
    case FilePickRequest::Mode::OpenFiles:
        return QFileDialog::ExistingFiles;
    case FilePickRequest::Mode::SaveFile:
        return QFileDialog::AnyFile;
    case FilePickRequest::Mode::Folder:
        return QFileDialog::Directory;
    }
    return QFileDialog::ExistingFile;
}

} // namespace

FilePickAnswer PickFiles(QWidget *parent, const FilePickRequest &request)
{
    const FilePicker &picker = InstalledPicker();
    return picker ? picker(parent, request) : AskWithDialog(parent, request);
}

QString PickFile(QWidget *parent, const FilePickRequest &request)
{
    const FilePickAnswer answer = PickFiles(parent, request);
    return answer.cancelled() ? QString() : answer.files.constFirst();
}

FilePicker SetFilePicker(FilePicker picker)
{
    return std::exchange(InstalledPicker(), std::move(picker));
}

void SetUpFileDialog(QFileDialog &dialog, const FilePickRequest &request)
{
    using Mode = FilePickRequest::Mode;
    dialog.setObjectName(request.objectName);
    dialog.setWindowTitle(request.title);
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
    if (request.captionsOnly)
        options |= QFileDialog::HideNameFilterDetails;
    if (request.mode == Mode::Folder)
        options |= QFileDialog::ShowDirsOnly;
    dialog.setOptions(options);
    dialog.setFileMode(FileModeOf(request.mode));
    dialog.setAcceptMode(request.mode == Mode::SaveFile ? QFileDialog::AcceptSave
                                                        : QFileDialog::AcceptOpen);
    // A folder that is not there would be typed into the name box as a file name.
    dialog.setDirectory(!request.folder.isEmpty() && QFileInfo(request.folder).isDir()
                            ? request.folder
                            : QDir::homePath());
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        if (!request.selectedNameFilter.isEmpty())
            dialog.selectNameFilter(request.selectedNameFilter);
    }
    dialog.setDefaultSuffix(request.defaultSuffix);
}

} // namespace quarrow
