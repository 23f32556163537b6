/*
 * Paints the two orientation pictures in code, without image files. OrientationPicture() prepares
 * a transparent square and passes its painter to one of two drawing functions; each draws the
 * frame first and then fills the inner area that drawFrame() returns.
 */
#include "orientationpictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quarrow {

namespace {

constexpr int kSide = 128;
const QColor kFrame(0x6b, 0x4a, 0x2b);
const QColor kFrameLight(0xa8, 0x7c, 0x50);

/** A wooden picture frame around @p picture; returns the inner area to paint into. */
QRectF drawFrame(QPainter &p, const QRectF &picture)
{
    p.setPen(QPen(kFrame, 2));
    p.setBrush(kFrameLight);
    p.drawRect(picture);
    // Insets each side by 7: the landscape frame at (5, 25), 118 by 78, leaves an inner area at
    // (12, 32), 104 by 64.
    const QRectF inner = picture.adjusted(7, 7, -7, -7);
    p.setPen(QPen(kFrame, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    return inner;
}

void drawLandscape(QPainter &p)
{
    const QRectF inner = drawFrame(p, QRectF(5, 25, 118, 78));
    p.save();
    // The hill in front is wider than the inner area and reaches 22 below it; without the clip it
    // would cover the frame.
    p.setClipRect(inner);
    QLinearGradient sky(inner.topLeft(), inner.bottomLeft());
    sky.setColorAt(0, QColor(0x6c, 0xb4, 0xee));
    sky.setColorAt(1, QColor(0xd4, 0xec, 0xff));
    p.fillRect(inner, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xc8, 0x2e));
    p.drawEllipse(QPointF(inner.right() - 22, inner.top() + 15), 9, 9);
    QPainterPath far;
    far.moveTo(inner.left(), inner.bottom());
    far.lineTo(inner.left() + 34, inner.top() + 18);
    far.lineTo(inner.left() + 62, inner.bottom() - 18);
    far.lineTo(inner.left() + 80, inner.top() + 30);
    far.lineTo(inner.right(), inner.bottom());
    p.setBrush(QColor(0x7a, 0x8c, 0x9e));
    p.drawPath(far);
    p.setBrush(QColor(0x4c, 0x9a, 0x3c));
    p.drawEllipse(QRectF(inner.left() - 20, inner.bottom() - 18, inner.width() + 40, 40));
    p.restore();
}

void drawPortrait(QPainter &p)
{
    const QRectF inner = drawFrame(p, QRectF(25, 5, 78, 118));
    p.save();
    // Cuts off the lower 26 units of the shoulders' ellipse, which starts 34 above the bottom and
    // is 60 high.
    p.setClipRect(inner);
    QLinearGradient wall(inner.topLeft(), inner.bottomLeft());
    wall.setColorAt(0, QColor(0xf3, 0xe3, 0xc3));
    wall.setColorAt(1, QColor(0xd9, 0xbf, 0x8f));
    p.fillRect(inner, wall);
    p.setPen(Qt::NoPen);
    const qreal middle = inner.center().x();
    p.setBrush(QColor(0x2f, 0x4f, 0x86));
    p.drawEllipse(QRectF(middle - 30, inner.bottom() - 34, 60, 60));
    p.setBrush(QColor(0xf0, 0xc0, 0x98));
    p.drawRect(QRectF(middle - 6, inner.bottom() - 42, 12, 12));
    p.drawEllipse(QPointF(middle, inner.top() + 42), 15, 18);
    p.setBrush(QColor(0x5a, 0x3a, 0x22));
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 *
    // 16 is the upper half: the hair.
    p.drawChord(QRectF(middle - 16, inner.top() + 22, 32, 30), 0, 180 * 16);
    p.restore();
}

} // namespace

QPixmap OrientationPicture(int index)
{
    if (index != 0 && index != 1)
        return {};
    QPixmap picture(kSide, kSide);
    // A new pixmap has undefined content, so it must be cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == 0)
        drawLandscape(painter);
    else
        drawPortrait(painter);
    return picture;
}

} // namespace quarrow
