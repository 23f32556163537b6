/*
 * Styles a label as a link and turns a left button release inside it into clicked.
 */
#include "linklabel.h"

#include <QMouseEvent>

namespace quarrow {

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Link));
    setPalette(colours);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // The release goes to the widget that took the press even if the pointer has left it, so the
    // rect test drops a press that was dragged away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace quarrow
