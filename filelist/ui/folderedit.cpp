/*
 * Wires a button to a folder chooser that fills a line edit; the edit is the connection's context,
 * so the lambda and its pointer go when the edit is destroyed.
 */
#include "folderedit.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>

namespace quarrow {

void ConnectFolderBrowseButton(QAbstractButton *button, QLineEdit *edit)
{
    QObject::connect(button, &QAbstractButton::clicked, edit, [edit] {
        const QString start =
            QDir(edit->text().trimmed()).exists() ? edit->text().trimmed() : QDir::homePath();
        const QString chosen = QFileDialog::getExistingDirectory(
            edit->window(), QString(), start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A cancelled chooser returns an empty string, and the edit keeps its text.
        if (!chosen.isEmpty())
            edit->setText(QDir::toNativeSeparators(chosen));
    });
}

} // namespace quarrow
