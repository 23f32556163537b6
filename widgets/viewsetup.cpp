#include "viewsetup.h"

#include "plaintooltip.h"

#include <QHeaderView>
#include <QTableView>

namespace quarrow {

void KeepPlaceWhenHidden(QWidget *widget)
{
    // sizePolicy() returns a copy, so the change needs setting back.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void SetUpReportView(QTableView *view)
{
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ShowItemToolTipsAsPlainText(view);
}

} // namespace quarrow
