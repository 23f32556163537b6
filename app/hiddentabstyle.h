#pragma once

#include <QProxyStyle>

namespace quarrow {

/**
 * Style for a tab bar with hidden tabs: draws nothing for a tab without area. Without it a
 * hidden tab that is the current one (the help page) leaves its clipped label in the
 * bar's corner. Follows the application style.
 */
class HiddenTabStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    /** Draws @p element unless it is a tab whose rectangle is empty. */
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

} // namespace quarrow
