#pragma once

#include <memory>
#include <QDialog>

namespace Ui {
class TFormCustomFilter;
}

namespace quarrow {

/**
 * "Custom Filter": a check list of the 26 format groups, all unticked when created. The
 * ticks are set from a mask list (MaskToFormatGroup) and read back as one (FormatGroupsToMasks).
 */
class TFormCustomFilter : public QDialog
{
    Q_OBJECT

public:
    explicit TFormCustomFilter(QWidget *parent = nullptr);
    ~TFormCustomFilter() override;

    /** Ticks the group that holds @p mask exactly; a mask of no group is ignored. */
    void MaskToFormatGroup(const QString &mask);

    /** Ticks the groups of every mask of the ';'-separated @p maskList. */
    void setMaskList(const QString &maskList);

    /** The mask texts of the ticked groups in list order, without the final ";". */
    QString FormatGroupsToMasks() const;

    /** The generated controls, named as their components. */
    Ui::TFormCustomFilter &controls() { return *ui; }

private:
    std::unique_ptr<Ui::TFormCustomFilter> ui;
};

} // namespace quarrow
