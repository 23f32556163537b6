#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormMegapixels;
}

namespace quarrow {

/**
 * "Megapixels": a condition and a number of megapixels with one decimal; shows and stores
 * MegapixelsCond and MegapixelsVal (in tenths).
 */
class TFormMegapixels : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormMegapixels(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormMegapixels() override;

    Ui::TFormMegapixels &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    int tenths() const;

    std::unique_ptr<Ui::TFormMegapixels> ui;
};

} // namespace quarrow
