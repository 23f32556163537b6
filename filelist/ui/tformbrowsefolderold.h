#pragma once

#include "showonce.h"

#include <memory>
#include <QDialog>

namespace Ui {
class TFormBrowseFolderOld;
}

namespace quarrow {

struct AppSettings;
class CustomFilterControls;

/**
 * "Browse for Folder (old style)": a folder edit with a browse button, the format combo
 * (always starting at its first entry), the custom filter group and "Include sub-folders".
 * When shown it reads AddFolderPath (the last folder added, shown when it still exists),
 * SubFolder, AddCustomFilter and CustomFilterTxt; "OK" is enabled while the edit holds a
 * folder, and stores them back when the folder exists; a folder that does not exist is named
 * in a message and the dialog stays open.
 */
class TFormBrowseFolderOld : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBrowseFolderOld(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormBrowseFolderOld() override;

    /** The folder typed or chosen, a leading "~" standing for the home folder. */
    QString folder() const;
    /** The custom filter when it is used, otherwise the selected format's mask list. */
    QString scanMask() const;

    Ui::TFormBrowseFolderOld &controls() { return *ui; }
    CustomFilterControls &customFilter() { return *m_customFilter; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void DirectoryEdit1Change();
    void BitBtnOkClick();

    std::unique_ptr<Ui::TFormBrowseFolderOld> ui;
    AppSettings &m_settings;
    CustomFilterControls *m_customFilter;
    ShowOnce m_showOnce;
};

} // namespace quarrow
