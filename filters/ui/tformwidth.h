#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormWidth;
}

namespace quarrow {

/** "Width": a condition and a width in pixels; shows and stores Width1Cond and WidthCond. */
class TFormWidth : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormWidth(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormWidth() override;

    Ui::TFormWidth &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormWidth> ui;
};

} // namespace quarrow
