/*
 * Lets the user edit the destination folder held in the settings. The first showing fills the edit
 * from CopyFolder, and OK writes the text back, makes sure the folder exists and closes the
 * dialog.
 */
#include "tformbrowsefolder2.h"

#include "appsettings.h"
#include "folderedit.h"
#include "translatemessage.h"
#include "ui_tformbrowsefolder2.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace quarrow {

TFormBrowseFolder2::TFormBrowseFolder2(AppSettings &settings, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormBrowseFolder2>()), m_settings(settings)
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    ConnectFolderBrowseButton(ui->DirectoryEdit1Button, ui->DirectoryEdit1);
    connect(ui->BitBtnOk, &QPushButton::clicked, this, &TFormBrowseFolder2::BitBtnOkClick);
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TFormBrowseFolder2::~TFormBrowseFolder2() = default;

void TFormBrowseFolder2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_showOnce.run([this] { FormShow(); });
}

void TFormBrowseFolder2::FormShow()
{
    ui->DirectoryEdit1->setText(m_settings.CopyFolder);
}

void TFormBrowseFolder2::BitBtnOkClick()
{
    const QString folder = ui->DirectoryEdit1->text();
    m_settings.CopyFolder = folder;
    // An existing folder needs no work. An empty text goes straight to the warning without a call
    // to mkpath().
    if (!QFileInfo(folder).isDir() && (folder.isEmpty() || !QDir().mkpath(folder))) {
        QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                        TranslateMessage(QStringLiteral("Unable to create directory")) +
                            QStringLiteral("\n\"") + folder + u'"',
                        QMessageBox::Ok, this);
        box.exec();
    }
    // Reached after the warning too, so an accepted dialog does not prove that the folder exists.
    accept();
}

} // namespace quarrow
