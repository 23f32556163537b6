#pragma once

#include "showonce.h"

#include <memory>
#include <QDialog>

namespace Ui {
class TFormBrowseFolder2;
}

namespace quarrow {

struct AppSettings;

/**
 * "Browse for Folder 2": the destination folder of copy and move. Shows CopyFolder; "OK"
 * stores the edit's text in CopyFolder and creates the folder with its missing parents,
 * naming it in a message box when it cannot be created.
 */
class TFormBrowseFolder2 : public QDialog
{
    Q_OBJECT

public:
    explicit TFormBrowseFolder2(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormBrowseFolder2() override;

    Ui::TFormBrowseFolder2 &controls() { return *ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BitBtnOkClick();

    std::unique_ptr<Ui::TFormBrowseFolder2> ui;
    AppSettings &m_settings;
    ShowOnce m_showOnce;
};

} // namespace quarrow
