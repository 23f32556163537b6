/*
 * Offers two orientations as a radio group, keeps the choice as a bool setting and shows a
 * matching picture. A newly checked button triggers showOrientationPicture, and filterEntry reads
 * the same group.
 */
#include "tformlandscapeportrait.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "orientationpictures.h"
#include "ui_tformlandscapeportrait.h"

#include <QButtonGroup>

namespace quarrow {

TFormLandscapePortrait::TFormLandscapePortrait(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormLandscapePortrait>()),
      m_group(new QButtonGroup(this))
{
    ui->setupUi(this);
    NumberRadioItems(m_group, {ui->RadioLandscape, ui->RadioPortrait});
    // Switching buttons toggles two of them, one off and one on; only the one going on redraws.
    // Connecting before the binding lets a choice set from the settings bring up its picture too.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            showOrientationPicture();
    });
    bind([this] { SetRadioItemIndex(m_group, this->settings().LandscPortrCond ? 1 : 0); },
         [this] { this->settings().LandscPortrCond = RadioItemIndex(m_group) != 0; });
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
}

TFormLandscapePortrait::~TFormLandscapePortrait() = default;

FilterEntry TFormLandscapePortrait::filterEntry() const
{
    return LandscapePortraitRow(RadioItemIndex(m_group) != 0);
}

void TFormLandscapePortrait::showOrientationPicture()
{
    const QSize frame = ui->ImageOrient->maximumSize();
    const QPixmap picture = OrientationPicture(RadioItemIndex(m_group));
    // A null picture clears the label. Any other is stretched to the label's maximum size, so it
    // keeps its proportions only if that frame is square.
    ui->ImageOrient->setPixmap(
        picture.isNull() ? QPixmap()
                         : picture.scaled(frame, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace quarrow
