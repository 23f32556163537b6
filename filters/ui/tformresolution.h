#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormResolution;
}

namespace quarrow {

/**
 * "Resolution (DPI)": a condition and a resolution in dots per inch; shows and stores
 * ResolutCond and ResolutVal.
 */
class TFormResolution : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormResolution(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormResolution() override;

    Ui::TFormResolution &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormResolution> ui;
};

} // namespace quarrow
