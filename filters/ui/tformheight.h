#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormHeight;
}

namespace quarrow {

/** "Height": a condition and a height in pixels; shows and stores Height1Cond and HeightCond. */
class TFormHeight : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormHeight(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormHeight() override;

    Ui::TFormHeight &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormHeight> ui;
};

} // namespace quarrow
