/*
 * Leaves out the tab parts of collapsed tabs and passes other controls on to the base style.
 */
#include "hiddentabstyle.h"

#include <QStyleOption>

namespace quarrow {

void HiddenTabStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const
{
    const bool tabPart =
        element == CE_TabBarTab || element == CE_TabBarTabShape || element == CE_TabBarTabLabel;
    // A width of 1 still counts as hidden; 2 is drawn.
    if (tabPart && option && option->rect.width() <= 1)
        return;
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace quarrow
