#pragma once

#include "showonce.h"

#include <memory>
#include <QDialog>

class QFileSystemModel;

namespace Ui {
class TFormBrowseFolder;
}

namespace quarrow {

struct AppSettings;
class CustomFilterControls;

/**
 * "Browse for Folder": a volume combo above a tree of folders (hidden ones included), the
 * format combo, the custom filter group and "Include sub-folders". When shown it reads
 * AddFolderPath (or HomeFolder() when that is empty or gone), SubFolder, AddFolderIndex,
 * AddCustomFilter and CustomFilterTxt; "OK" stores them back.
 */
class TFormBrowseFolder : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBrowseFolder(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormBrowseFolder() override;

    /** Opens the tree at @p folder, or at the working folder when it does not exist. */
    void setFolder(const QString &folder);
    /** The folder selected in the tree. */
    QString folder() const;
    /** The custom filter when it is used, otherwise the selected format's mask list. */
    QString scanMask() const;

    Ui::TFormBrowseFolder &controls() { return *ui; }
    CustomFilterControls &customFilter() { return *m_customFilter; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtnOkClick();
    void fillVolumes();
    void JvDriveCombo1Change(int index);
    void showVolumeOf(const QString &folder);
    void showPendingFolder();
    void folderLoaded(const QString &path);

    std::unique_ptr<Ui::TFormBrowseFolder> ui;
    AppSettings &m_settings;
    QFileSystemModel *m_folders;
    CustomFilterControls *m_customFilter;
    QString m_pendingFolder; ///< folder to show once the model has read its way down
    ShowOnce m_showOnce;
};

} // namespace quarrow
