/*
 * Draws the AppIcon pictures with vector calls at run time. AppIconFor asks AppIconImage for one
 * image per icon size; AppIconImage prepares a transparent canvas, the scale and a default pen,
 * and Paint passes the painter to the routine for the chosen picture. The routines start from that
 * pen and change pen, brush or font without putting them back, which works because each image has
 * a painter of its own.
 */
#include "appicons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace quarrow {

namespace {

const QColor Ink(0x2f, 0x5f, 0x9e);
const QColor Fill(0xdc, 0xe8, 0xf6);
const QColor Accent(0x3c, 0x9a, 0x4a);

// Every painter draws into a 32 x 32 box; DrawnIcon scales it to each size.
void PaintSheet(QPainter &p)
{
    QPainterPath sheet;
    sheet.moveTo(7, 3);
    sheet.lineTo(20, 3);
    sheet.lineTo(26, 9);
    sheet.lineTo(26, 29);
    sheet.lineTo(7, 29);
    sheet.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(sheet);
    // The fold reuses the ends of the cut corner, (20, 3) and (26, 9), so moving the cut means
    // moving these points too.
    p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setBrush(Accent);
    // The shapes below have no outline, so whatever needs the inherited pen must be drawn above
    // this line.
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF(
        {QPointF(10, 25), QPointF(15, 16), QPointF(19, 22), QPointF(21, 19), QPointF(24, 25)}));
    p.setBrush(QColor(0xf0, 0xb4, 0x29));
    p.drawEllipse(QPointF(13, 13), 2.2, 2.2);
}

void PaintFunnel(QPainter &p)
{
    p.setBrush(Fill);
    p.drawPolygon(QPolygonF({QPointF(4, 5), QPointF(28, 5), QPointF(18, 17), QPointF(18, 27),
                             QPointF(14, 29), QPointF(14, 17)}));
}

void PaintGrid(QPainter &p)
{
    p.setBrush(Fill);
    for (const QPointF corner : {QPointF(4, 4), QPointF(18, 4), QPointF(4, 18), QPointF(18, 18)})
        p.drawRoundedRect(QRectF(corner, QSizeF(10, 10)), 1.5, 1.5);
}

void PaintMagnifier(QPainter &p, bool plus)
{
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(13, 13), 9, 9);
    // Copying the current pen keeps its colour and round caps, so that only the width differs.
    QPen handle = p.pen();
    handle.setWidthF(4.5);
    p.setPen(handle);
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    QPen mark = p.pen();
    mark.setWidthF(2.5);
    p.setPen(mark);
    // Both strokes run from 8.5 to 17.5, which centres them on the lens at (13, 13).
    p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (plus)
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
}

void PaintExport(QPainter &p)
{
    p.setBrush(Fill);
    p.drawRect(QRectF(4, 12, 18, 16));
    QPen arrow = p.pen();
    arrow.setWidthF(3);
    arrow.setColor(Accent);
    p.setPen(arrow);
    p.drawLine(QPointF(12, 20), QPointF(26, 6));
    p.drawPolyline(QPolygonF({QPointF(18, 5), QPointF(27, 5), QPointF(27, 14)}));
}

// Bars from long to short beside a downward arrow.
void PaintSort(QPainter &p)
{
    p.setBrush(Fill);
    // Widths are 16, 11 and 6 at y 5, 14 and 23. A fourth bar would start at y 32, outside the
    // box.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(3, 5 + i * 9, 16 - i * 5, 5));
    QPen arrow = p.pen();
    arrow.setWidthF(3);
    arrow.setColor(Accent);
    p.setPen(arrow);
    p.drawLine(QPointF(25, 4), QPointF(25, 27));
    p.drawPolyline(QPolygonF({QPointF(20, 22), QPointF(25, 28), QPointF(30, 22)}));
}

void PaintCircleText(QPainter &p, const QString &text)
{
    p.setBrush(Ink);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    QFont font = p.font();
    // The painter's scale applies to text too, so this is in box units: 20 becomes 10 pixels in a
    // 16-pixel image.
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

void PaintGlobe(QPainter &p)
{
    p.setBrush(Fill);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6, 13);
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    // At 6.5 units from the centre, half the chord of a circle of radius 13 is about 11.3, so
    // lines reaching 10.5 to each side end just inside the outline.
    p.drawLine(QPointF(5.5, 9.5), QPointF(26.5, 9.5));
    p.drawLine(QPointF(5.5, 22.5), QPointF(26.5, 22.5));
}

void PaintEnvelope(QPainter &p)
{
    p.setBrush(Fill);
    p.drawRect(QRectF(3, 8, 26, 17));
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
}

// A photograph under a magnifier: the program's own icon.
void PaintApplication(QPainter &p)
{
    // Kept because the hill and sun are drawn without a pen, while the handle and lens after them
    // need the outline again.
    const QPen outline = p.pen();
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 4, 22, 18), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawPolygon(QPolygonF(
        {QPointF(4, 20), QPointF(10, 11), QPointF(14, 16), QPointF(17, 13), QPointF(22, 20)}));
    p.setBrush(QColor(0xf0, 0xb4, 0x29));
    p.drawEllipse(QPointF(8, 9), 2.2, 2.2);
    QPen handle = outline;
    handle.setWidthF(4.5);
    p.setPen(handle);
    // The handle goes first so that the lens covers its round inner end.
    p.drawLine(QPointF(25.5, 25.5), QPointF(29.5, 29.5));
    p.setPen(outline);
    // Alpha 0xc0 is 192 of 255, about three quarters opaque, so the photograph shows through the
    // lens.
    p.setBrush(QColor(0xdc, 0xe8, 0xf6, 0xc0));
    p.drawEllipse(QPointF(20.5, 20.5), 6.5, 6.5);
}

void Paint(QPainter &p, AppIcon which)
{
    // There is no default case: a value outside the enumerators draws nothing and leaves the image
    // transparent.
    switch (which) {
    case AppIcon::Application:
        return PaintApplication(p);
    case AppIcon::FilesTab:
        return PaintSheet(p);
    case AppIcon::FiltersTab:
        return PaintFunnel(p);
    case AppIcon::ResultTab:
    case AppIcon::Display:
        return PaintGrid(p);
    case AppIcon::ZoomIn:
        return PaintMagnifier(p, true);
    case AppIcon::ZoomOut:
        return PaintMagnifier(p, false);
    case AppIcon::Sort:
        return PaintSort(p);
    case AppIcon::Export:
        return PaintExport(p);
    case AppIcon::Help:
        return PaintCircleText(p, QStringLiteral("?"));
    case AppIcon::WebPage:
        return PaintGlobe(p);
    case AppIcon::Email:
        return PaintEnvelope(p);
    case AppIcon::About:
        return PaintCircleText(p, QStringLiteral("i"));
    }
}

} // namespace

QImage AppIconImage(AppIcon which, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, which would show around the picture if they were not
    // cleared.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divisor is 32.0 to avoid integer division: size 20 gives 0.625 rather than 0.
    painter.scale(size / 32.0, size / 32.0);
    QPen pen(Ink);
    // The width is scaled along with the shapes. At 16 pixels 2.0 comes out 1 pixel wide, where
    // 1.6 would give 0.8; at 24 pixels 1.6 gives 1.2.
    pen.setWidthF(size < 24 ? 2.0 : 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    Paint(painter, which);
    return image;
}

// QPixmap needs a QGuiApplication, so this cannot be called during static initialisation.
QIcon AppIconFor(AppIcon which)
{
    QIcon icon;
    for (const int size : {16, 20, 24, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(AppIconImage(which, size)));
    return icon;
}

} // namespace quarrow
