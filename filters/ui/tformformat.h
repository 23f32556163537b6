#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormFormat;
}

namespace quarrow {

/**
 * "Format": a checklist of the format names the reader knows; shows and stores the checked
 * names in FormatNames. OK is disabled, with a note saying why, while nothing is checked.
 */
class TFormFormat : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormFormat(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormFormat() override;

    Ui::TFormFormat &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    void addChoice(const QString &name);
    void showChecks(const QString &remembered);
    QStringList checkedNames() const;
    void updateOk();

    std::unique_ptr<Ui::TFormFormat> ui;
};

} // namespace quarrow
