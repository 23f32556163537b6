/*
 * Lets a button choose a folder for a line edit, starting from the edit's trimmed text.
 */
#include "folderedit.h"

#include "filepicker.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>

namespace quarrow {

void ConnectFolderBrowseButton(QAbstractButton *button, QLineEdit *edit)
{
    // The edit is the connection's context, so destroying it also drops the captured pointer's
    // handler.
    QObject::connect(button, &QAbstractButton::clicked, edit, [edit] {
        FilePickRequest request;
        request.mode = FilePickRequest::Mode::Folder;
        request.folder = edit->text().trimmed();
        const QString chosen = PickFile(edit->window(), request);
        if (!chosen.isEmpty())
            edit->setText(QDir::toNativeSeparators(chosen));
    });
}

} // namespace quarrow
