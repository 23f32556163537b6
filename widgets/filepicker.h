#pragma once

#include <functional>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace quarrow {

/** What a page asks the user to choose: one file to open or save, several files, or a folder. */
struct FilePickRequest
{
    enum class Mode
    {
        OpenFile,
        OpenFiles,
        SaveFile,
        Folder,
    };
    Mode mode = Mode::OpenFile;
    QString title;
    QString folder;             ///< where the dialog opens; home when it does not exist
    QStringList nameFilters;    ///< "Caption (*.ext)" entries, the first one chosen by default
    QString selectedNameFilter; ///< the entry chosen at first, when not the first
    QString defaultSuffix;      ///< added to a saved name typed without one
    bool captionsOnly = false;  ///< the filter list shows the captions, masks hidden
    QString objectName;         ///< the dialog's object name
};

/** What the user chose: no files when cancelled, and the name filter chosen last. */
struct FilePickAnswer
{
    QStringList files;
    QString nameFilter;

    bool cancelled() const { return files.isEmpty(); }
};

/** Asks the user; replaceable so tests answer without a modal dialog. */
using FilePicker = std::function<FilePickAnswer(QWidget *parent, const FilePickRequest &request)>;

/** Asks through the installed picker (by default the file dialog SetUpFileDialog() builds). */
FilePickAnswer PickFiles(QWidget *parent, const FilePickRequest &request);

/** The one file chosen, or an empty text when cancelled. */
QString PickFile(QWidget *parent, const FilePickRequest &request);

/**
 * Routes every request through @p picker instead of a dialog; an empty picker restores the
 * dialogs. Returns the previous picker.
 */
FilePicker SetFilePicker(FilePicker picker);

/** Sets @p dialog up for @p request: mode, title, start folder, filters and suffix. */
void SetUpFileDialog(QFileDialog &dialog, const FilePickRequest &request);

} // namespace quarrow
