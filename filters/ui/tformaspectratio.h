#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormAspectRatio;
}

namespace quarrow {

/**
 * "Aspect Ratio": a condition, a ratio W:H and the tolerance of "Equals" in percent; shows and
 * stores AspectCond, AspectW, AspectH and AspectTol.
 */
class TFormAspectRatio : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormAspectRatio(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormAspectRatio() override;

    Ui::TFormAspectRatio &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormAspectRatio> ui;
};

} // namespace quarrow
