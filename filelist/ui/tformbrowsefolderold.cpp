/*
 * Runs a modal-style form that turns a typed or browsed path, a format choice and a sub-folder
 * tick into a folder and a mask for the caller. Showing it copies the settings into the controls,
 * editing the path switches OK on or off, and OK checks the folder before copying the controls
 * back. Leaving without OK changes no setting here.
 */
#include "tformbrowsefolderold.h"

#include "appsettings.h"
#include "customfiltercontrols.h"
#include "folderedit.h"
#include "formatcombo.h"
#include "translatemessage.h"
#include "ui_tformbrowsefolderold.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>

namespace quarrow {

TFormBrowseFolderOld::TFormBrowseFolderOld(AppSettings &settings, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormBrowseFolderOld>()), m_settings(settings)
{
    ui->setupUi(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FillFolderFormats(ui->FilterComboBox1);
    m_customFilter = new CustomFilterControls(ui->CheckBoxCustomFilter, ui->StaticTextCustomFilter,
                                              ui->ButtonCustomFilter, ui->FilterComboBox1, this);
    ConnectFolderBrowseButton(ui->DirectoryEdit1Button, ui->DirectoryEdit1);
    connect(ui->DirectoryEdit1, &QLineEdit::textChanged, this,
            &TFormBrowseFolderOld::DirectoryEdit1Change);
    connect(ui->BitBtnOk, &QPushButton::clicked, this, &TFormBrowseFolderOld::BitBtnOkClick);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it.
TFormBrowseFolderOld::~TFormBrowseFolderOld() = default;

QString TFormBrowseFolderOld::folder() const
{
    // A typed "~" stands for the home folder, as in a shell.
    const QString typed = ui->DirectoryEdit1->text().trimmed();
    // Only the "~" is cut, so "~/a" becomes the home path plus "/a", while "~bob" stays as typed.
    if (typed == u'~' || typed.startsWith(QStringLiteral("~/")))
        return QDir::homePath() + typed.mid(1);
    return typed;
}

QString TFormBrowseFolderOld::scanMask() const
{
    return m_customFilter->used() ? m_customFilter->maskList()
                                  : SelectedFolderMask(ui->FilterComboBox1);
}

void TFormBrowseFolderOld::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_showOnce.run([this] { FormShow(); });
}

void TFormBrowseFolderOld::FormShow()
{
    // Must come before the text is set: setText() triggers DirectoryEdit1Change(), which enables
    // OK again when a stored folder is shown.
    ui->BitBtnOk->setEnabled(false);
    if (!m_settings.AddFolderPath.isEmpty() && QFileInfo(m_settings.AddFolderPath).isDir())
        ui->DirectoryEdit1->setText(QDir::toNativeSeparators(m_settings.AddFolderPath));
    ui->CheckBoxInclude->setChecked(m_settings.SubFolder);
    m_customFilter->set(m_settings.AddCustomFilter, m_settings.CustomFilterTxt);
}

void TFormBrowseFolderOld::DirectoryEdit1Change()
{
    ui->BitBtnOk->setEnabled(!ui->DirectoryEdit1->text().trimmed().isEmpty());
}

void TFormBrowseFolderOld::BitBtnOkClick()
{
    if (!QFileInfo(folder()).isDir()) {
        // The dialog stays open, so the typed path can be mended.
        QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                        TranslateMessage(QStringLiteral("Folder not found")) +
                            QStringLiteral("\n\"") + folder() + u'"',
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // folder() has already expanded "~", so the stored path passes the isDir() test in FormShow().
    m_settings.AddFolderPath = QDir::fromNativeSeparators(folder());
    m_settings.SubFolder = ui->CheckBoxInclude->isChecked();
    m_settings.AddCustomFilter = m_customFilter->used();
    // Stored even when the custom filter is off.
    m_settings.CustomFilterTxt = m_customFilter->maskList();
    accept();
}

} // namespace quarrow
