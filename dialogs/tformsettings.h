#pragma once

#include "showonce.h"

#include <memory>
#include <QDialog>

namespace Ui {
class TFormSettings;
}

namespace quarrow {

struct AppSettings;

/**
 * "Settings": whether to confirm a completed process (ConfCompleted) and the drag-and-drop
 * filter (DragDropFilterIndex, DragDropFilter), chosen among the entries of the image open
 * dialog's filter text, whether size filters judge the picture as shown (SizesAsShown), and
 * whether searches remember image properties (RememberProperties), with a button that forgets
 * the remembered ones at once and shows how much room they take. Reads the settings when shown
 * and writes them on OK only.
 */
class TFormSettings : public QDialog
{
    Q_OBJECT
public:
    /** @p filterText: the image open dialog's "description|masks|..." text. */
    TFormSettings(AppSettings &settings, const QString &filterText, QWidget *parent = nullptr);
    ~TFormSettings() override;

    Ui::TFormSettings &controls() { return *ui; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void BtnOkClick();
    void BtnForgetPropertiesClick();
    void showIndexSize();

    std::unique_ptr<Ui::TFormSettings> ui;
    AppSettings &m_settings;
    QString m_filterText;
    ShowOnce m_showOnce;
};

} // namespace quarrow
