/*
 * Lets the user pick a folder in a tree fed by QFileSystemModel, which reads directories in the
 * background. A wanted folder is kept in m_pendingFolder and selected again as levels load, sort
 * or gain rows, until its own level is loaded or the user goes elsewhere. The volume combo decides
 * the tree's root, so a folder set from code first picks its volume. The settings fill the
 * controls on show, and the OK handler writes them back before accept().
 */
#include "tformbrowsefolder.h"

#include "appsettings.h"
#include "customfiltercontrols.h"
#include "formatcombo.h"
#include "settingslocations.h"
#include "ui_tformbrowsefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStorageInfo>

namespace quarrow {

TFormBrowseFolder::TFormBrowseFolder(AppSettings &settings, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormBrowseFolder>()), m_settings(settings),
      m_folders(new QFileSystemModel(this))
{
    ui->setupUi(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    m_folders->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden |
                         QDir::System);
    m_folders->setRootPath(QDir::rootPath());
    QTreeView *tree = ui->JvDirectoryListBox1;
    tree->setModel(m_folders);
    // Only column 0, the name, stays visible. Sized to its contents and not stretched, it lets
    // long or deep names scroll sideways.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        tree->hideColumn(column);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    FillFolderFormats(ui->FilterComboBox1);
    m_customFilter = new CustomFilterControls(ui->CheckBoxCustomFilter, ui->StaticTextCustomFilter,
                                              ui->ButtonCustomFilter, ui->FilterComboBox1, this);
    fillVolumes();
    connect(ui->BitBtnOk, &QPushButton::clicked, this, &TFormBrowseFolder::BitBtnOkClick);
    // activated is sent for the user's choices only, so the setCurrentIndex() in showVolumeOf()
    // does not come back here and clear the pending folder.
    connect(ui->JvDriveCombo1, &QComboBox::activated, this,
            &TFormBrowseFolder::JvDriveCombo1Change);
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, &TFormBrowseFolder::folderLoaded);
    // Sorting and late rows move the wanted folder after its level was reported loaded.
    const auto followPending = [this] {
        if (!m_pendingFolder.isEmpty())
            showPendingFolder();
    };
    connect(m_folders, &QAbstractItemModel::layoutChanged, this, followPending);
    connect(m_folders, &QAbstractItemModel::rowsInserted, this, followPending);
    // A click on the row that is already current changes no current index, so it needs a
    // connection of its own to stop the following.
    connect(tree, &QTreeView::clicked, this, [this] { m_pendingFolder.clear(); });
    // Once the user moves elsewhere (keys included) the tree no longer follows the folder.
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // showPendingFolder() changes the current index too; the comparison keeps the
                // pending folder when the move was to that folder itself.
                if (!m_pendingFolder.isEmpty() && current != m_folders->index(m_pendingFolder))
                    m_pendingFolder.clear();
            });
}

TFormBrowseFolder::~TFormBrowseFolder() = default;

void TFormBrowseFolder::fillVolumes()
{
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && QFileInfo(volume.rootPath()).isDir())
            ui->JvDriveCombo1->addItem(volume.rootPath(), volume.rootPath());
    }
    // The root is offered even if the volume list lacks it, so on Unix showVolumeOf() has an entry
    // that matches each absolute path.
    if (ui->JvDriveCombo1->findData(QDir::rootPath()) < 0)
        ui->JvDriveCombo1->insertItem(0, QDir::rootPath(), QDir::rootPath());
}

void TFormBrowseFolder::JvDriveCombo1Change(int index)
{
    // Otherwise rows still loading would pull the tree back to the former folder.
    m_pendingFolder.clear();
    const QString root = ui->JvDriveCombo1->itemData(index).toString();
    const QModelIndex rootIndex = m_folders->index(root);
    ui->JvDirectoryListBox1->setRootIndex(rootIndex);
    // Makes the volume's root the selected folder, so folder() returns it until another row is
    // picked.
    ui->JvDirectoryListBox1->setCurrentIndex(rootIndex);
}

void TFormBrowseFolder::showVolumeOf(const QString &folder)
{
    // The volume whose mount point is the longest leading part of the folder holds it.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < ui->JvDriveCombo1->count(); ++i) {
        QString root = ui->JvDriveCombo1->itemData(i).toString();
        // The closing slash makes whole names match: "/mnt/data/" does not lead "/mnt/database/".
        // For "/mnt/data/x" both "/" with length 1 and "/mnt/data/" with length 10 match, and the
        // longer one wins.
        if (!root.endsWith(u'/'))
            root += u'/';
        if ((folder + u'/').startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best < 0)
        return;
    ui->JvDriveCombo1->setCurrentIndex(best);
    // The combo's change handler does not run for a change from code, so the tree's root is set
    // here.
    ui->JvDirectoryListBox1->setRootIndex(
        m_folders->index(ui->JvDriveCombo1->itemData(best).toString()));
}

void TFormBrowseFolder::setFolder(const QString &folder)
{
    // An empty path or one that is no directory falls back to HomeFolder(). The path is then made
    // absolute and clean, without a trailing slash, because folderLoaded() compares it with the
    // model's paths.
    const QString wanted = QFileInfo(folder).isDir() ? folder : HomeFolder();
    const QString shown = QDir::cleanPath(QFileInfo(wanted).absoluteFilePath());
    // The volume comes first, since the folder can only be shown if it lies below the tree's root.
    showVolumeOf(shown);
    m_pendingFolder = shown;
    showPendingFolder();
}

void TFormBrowseFolder::showPendingFolder()
{
    const QModelIndex index = m_folders->index(m_pendingFolder);
    ui->JvDirectoryListBox1->setCurrentIndex(index);
    ui->JvDirectoryListBox1->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TFormBrowseFolder::folderLoaded(const QString &path)
{
    // The model reads folders in the background; the rows above the wanted folder only
    // get their final place once each level has been read.
    if (m_pendingFolder.isEmpty() || !(m_pendingFolder + u'/').startsWith(path))
        return;
    // For "/home/a" the reports for "/", "/home" and "/home/a" each select the folder again, and
    // the last one ends the following.
    showPendingFolder();
    if (path == m_pendingFolder)
        m_pendingFolder.clear();
}

QString TFormBrowseFolder::folder() const
{
    const QModelIndex index = ui->JvDirectoryListBox1->currentIndex();
    return index.isValid() ? m_folders->filePath(index) : QString();
}

QString TFormBrowseFolder::scanMask() const
{
    return m_customFilter->used() ? m_customFilter->maskList()
                                  : SelectedFolderMask(ui->FilterComboBox1);
}

void TFormBrowseFolder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_showOnce.run([this] { FormShow(); });
}

void TFormBrowseFolder::FormShow()
{
    setFolder(m_settings.AddFolderPath);
    ui->CheckBoxInclude->setChecked(m_settings.SubFolder);
    const int index = m_settings.AddFolderIndex;
    // A stored index outside the list selects the first format: with 5 entries, both -1 and 5
    // become 0.
    const bool known = index >= 0 && index < ui->FilterComboBox1->count();
    ui->FilterComboBox1->setCurrentIndex(known ? index : 0);
    m_customFilter->set(m_settings.AddCustomFilter, m_settings.CustomFilterTxt);
    ui->JvDirectoryListBox1->setFocus();
}

void TFormBrowseFolder::BitBtnOkClick()
{
    m_settings.AddFolderPath = folder();
    m_settings.SubFolder = ui->CheckBoxInclude->isChecked();
    m_settings.AddFolderIndex = ui->FilterComboBox1->currentIndex();
    m_settings.AddCustomFilter = m_customFilter->used();
    // The mask text is stored whether or not the custom filter is in use.
    m_settings.CustomFilterTxt = m_customFilter->maskList();
    accept();
}

} // namespace quarrow
