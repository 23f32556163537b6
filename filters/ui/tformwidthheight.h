#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormWidthHeight;
}

namespace quarrow {

/**
 * "Width and Height": one condition for a width and a height in pixels; shows and stores
 * WidthHeightCond, WidthCond and HeightCond (the width and height shared with "Width" and
 * "Height").
 */
class TFormWidthHeight : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormWidthHeight(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormWidthHeight() override;

    Ui::TFormWidthHeight &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormWidthHeight> ui;
};

} // namespace quarrow
