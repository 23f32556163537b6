#pragma once

#include <QString>

class QAbstractItemView;

namespace quarrow {

/**
 * @p text as a tooltip that shows exactly these characters: Qt takes a tooltip that looks like
 * markup for rich text, so a file named `<img src=x width=900><h1>a.png` would draw a box and a
 * heading. The text is escaped and its lines and spaces kept.
 */
QString PlainToolTip(const QString &text);

/** Shows the tooltips of @p view's items (their Qt::ToolTipRole) as PlainToolTip() does. */
void ShowItemToolTipsAsPlainText(QAbstractItemView *view);

} // namespace quarrow
