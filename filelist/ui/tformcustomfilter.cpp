/*
 * Keeps one check-list row per format group, in the order of FormatGroups(), so a row number
 * doubles as a group index when masks become ticks and ticks become masks.
 */
#include "tformcustomfilter.h"

#include "formattables.h"
#include "ui_tformcustomfilter.h"

namespace quarrow {

TFormCustomFilter::TFormCustomFilter(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormCustomFilter>())
{
    ui->setupUi(this);
    for (const FormatEntry &group : FormatGroups()) {
        auto *item = new QListWidgetItem(QString(group.caption), ui->JvCheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Defined here because the unique_ptr needs the complete Ui type, which the header only
// forward-declares.
TFormCustomFilter::~TFormCustomFilter() = default;

void TFormCustomFilter::MaskToFormatGroup(const QString &mask)
{
    const int group = FormatGroupOfMask(mask);
    if (group >= 0)
        ui->JvCheckListBox1->item(group)->setCheckState(Qt::Checked);
}

// Ticks are only added: groups ticked earlier stay ticked, so a second call gives the union of
// both lists.
void TFormCustomFilter::setMaskList(const QString &maskList)
{
    // Pieces between ";" one by one; an empty piece names no group.
    for (const QString &mask : maskList.split(u';'))
        MaskToFormatGroup(mask);
}

QString TFormCustomFilter::FormatGroupsToMasks() const
{
    QList<bool> ticked;
    for (int i = 0; i < ui->JvCheckListBox1->count(); ++i)
        ticked << (ui->JvCheckListBox1->item(i)->checkState() == Qt::Checked);
    return FormatGroupsMaskList(ticked);
}

} // namespace quarrow
