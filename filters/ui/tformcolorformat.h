#pragma once

#include "filterdialog.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class TFormColorFormat;
}

namespace quarrow {

/**
 * "Color format (Color depth)": four colour formats to choose from; shows and stores the
 * chosen index in ColorFormatCond (-1 when none is chosen).
 */
class TFormColorFormat : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormColorFormat(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormColorFormat() override;

    Ui::TFormColorFormat &controls() { return *ui; }
    FilterEntry filterEntry() const override;
    /** The radio group: the formats' buttons with the ids 0 to 3. */
    QButtonGroup *colorGroup() const { return m_group; }

private:
    std::unique_ptr<Ui::TFormColorFormat> ui;
    QButtonGroup *m_group;
};

} // namespace quarrow
