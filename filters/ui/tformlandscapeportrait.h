#pragma once

#include "filterdialog.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class TFormLandscapePortrait;
}

namespace quarrow {

/**
 * "Landscape or Portrait": the radio group "Orientation" with a picture of the chosen
 * orientation beside it; shows and stores LandscPortrCond (false = landscape, true = portrait).
 */
class TFormLandscapePortrait : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormLandscapePortrait(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormLandscapePortrait() override;

    Ui::TFormLandscapePortrait &controls() { return *ui; }
    FilterEntry filterEntry() const override;
    /** The radio group: "Landscape" with the id 0, "Portrait" with the id 1. */
    QButtonGroup *orientationGroup() const { return m_group; }

private:
    /** Shows the picture of the chosen orientation, or none when nothing is chosen. */
    void showOrientationPicture();

    std::unique_ptr<Ui::TFormLandscapePortrait> ui;
    QButtonGroup *m_group;
};

} // namespace quarrow
