/*
 * Paints small flag pictures in code and finds the picture for a language name. FlagIndex turns a
 * name into a number; FlagImage uses that number as the position in the list from painters(), runs
 * the function found there on a fresh image and draws a thin frame over the result. The numbers in
 * the name table and the order of the list therefore belong together: moving an entry in one means
 * changing the other. The painting functions share one QPainter and may leave its pen, brush and
 * antialiasing changed, which FlagImage resets before the frame.
 */
#include "flags.h"

#include <cmath>
#include <functional>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace quarrow {

namespace {

constexpr int W = kFlagWidth;
constexpr int H = kFlagHeight;

// Each stripe ends where the next one begins, because both edges come from the same integer
// formula, so rounding leaves no gap. Three horizontal stripes on 12 rows start at 0, 4 and 8. The
// list must not be empty if anything is to be painted.
void stripes(QPainter &p, std::initializer_list<QColor> colors, bool vertical)
{
    const int n = int(colors.size());
    int i = 0;
    for (const QColor &c : colors) {
        if (vertical)
            p.fillRect(QRect(W * i / n, 0, W * (i + 1) / n - W * i / n, H), c);
        else
            p.fillRect(QRect(0, H * i / n, W, H * (i + 1) / n - H * i / n), c);
        ++i;
    }
}

void unionFlag(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), QColor(0x01, 0x21, 0x69));
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white diagonals go first, the thin red ones on top, and the upright cross last so
    // that it covers the middle of both.
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(0, 0, W, H);
    p.drawLine(0, H, W, 0);
    p.setPen(QPen(QColor(0xC8, 0x10, 0x2E), 1));
    p.drawLine(0, 0, W, H);
    p.drawLine(0, H, W, 0);
    p.setRenderHint(QPainter::Antialiasing, false);
    // White fills rows 4 to 7 and red rows 5 and 6, which leaves a white edge one pixel wide on
    // each side.
    p.fillRect(QRect(0, H / 2 - 2, W, 4), Qt::white);
    p.fillRect(QRect(W / 2 - 2, 0, 4, H), Qt::white);
    p.fillRect(QRect(0, H / 2 - 1, W, 2), QColor(0xC8, 0x10, 0x2E));
    p.fillRect(QRect(W / 2 - 1, 0, 2, H), QColor(0xC8, 0x10, 0x2E));
}

void disc(QPainter &p, QPointF centre, qreal radius, const QColor &color)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
}

void star(QPainter &p, QPointF centre, qreal radius, const QColor &color)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? radius * 0.4 : radius;
        // The angle starts at the top, since y grows downwards, and moves 36 degrees per point.
        // Even points lie on the full radius, odd ones on 0.4 of it: 2.6 and 1.04 for a radius of
        // 2.6.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        points << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(points);
}

void india(QPainter &p)
{
    stripes(p, {QColor(0xFF, 0x99, 0x33), Qt::white, QColor(0x13, 0x88, 0x08)}, false);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(Qt::NoBrush);
    // With half the pen width added, the ring reaches 2.1 pixels from the centre and so about
    // fills the middle stripe, rows 4 to 7.
    p.drawEllipse(QPointF(W / 2.0, H / 2.0), 1.6, 1.6);
}

void arabic(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), QColor(0x00, 0x6C, 0x35));
    p.fillRect(QRect(4, 7, 10, 1), Qt::white);
    p.fillRect(QRect(5, 3, 8, 2), Qt::white);
}

void brazil(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), QColor(0x00, 0x9C, 0x3B));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xDF, 0x00));
    p.drawPolygon(
        QPolygonF{{W / 2.0, 1.5}, {W - 1.5, H / 2.0}, {W / 2.0, H - 1.5}, {1.5, H / 2.0}});
    disc(p, {W / 2.0, H / 2.0}, 2.6, QColor(0x00, 0x27, 0x76));
}

void korea(QPainter &p)
{
    p.fillRect(QRect(0, 0, W, H), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF circle(W / 2.0 - 3, H / 2.0 - 3, 6, 6);
    p.setBrush(QColor(0xCD, 0x2E, 0x3A));
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so this pie is
    // the upper half and the next one, starting at 2880, the lower half.
    p.drawPie(circle, 0, 180 * 16);
    p.setBrush(QColor(0x00, 0x47, 0xA0));
    p.drawPie(circle, 180 * 16, 180 * 16);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect &bar :
         {QRect(2, 1, 3, 1), QRect(13, 1, 3, 1), QRect(2, 10, 3, 1), QRect(13, 10, 3, 1)})
        p.fillRect(bar, Qt::black);
}

using Painter = std::function<void(QPainter &)>;

// The position in this list is the flag index, and the number of entries must equal kFlagCount,
// the bound that FlagImage checks.
const QList<Painter> &painters()
{
    static const QList<Painter> list = {
        unionFlag,
        [](QPainter &p) {
            stripes(p, {Qt::white, QColor(0x00, 0x39, 0xA6), QColor(0xD5, 0x2B, 0x1E)}, false);
        },
        [](QPainter &p) {
            stripes(p, {QColor(0xCE, 0x29, 0x39), Qt::white, QColor(0x47, 0x70, 0x50)}, false);
        },
        [](QPainter &p) {
            stripes(p, {QColor(0x00, 0x23, 0x95), Qt::white, QColor(0xED, 0x29, 0x39)}, true);
        },
        india,
        [](QPainter &p) {
            const QColor red(0xAA, 0x15, 0x1B);
            // The repeated colour makes the middle band twice as high: 3, 6 and 3 rows.
            stripes(p, {red, QColor(0xF1, 0xBF, 0x00), QColor(0xF1, 0xBF, 0x00), red}, false);
        },
        arabic,
        [](QPainter &p) {
            stripes(p, {QColor(0xAE, 0x1C, 0x28), Qt::white, QColor(0x21, 0x46, 0x8B)}, false);
        },
        brazil,
        [](QPainter &p) {
            stripes(p, {QColor(0x00, 0x92, 0x46), Qt::white, QColor(0xCE, 0x2B, 0x37)}, true);
        },
        [](QPainter &p) {
            stripes(p, {Qt::black, QColor(0xDD, 0x00, 0x00), QColor(0xFF, 0xCE, 0x00)}, false);
        },
        [](QPainter &p) {
            p.fillRect(QRect(0, 0, W, H), QColor(0xDE, 0x29, 0x10));
            star(p, {3.5, 3.5}, 2.6, QColor(0xFF, 0xDE, 0x00));
        },
        [](QPainter &p) {
            p.fillRect(QRect(0, 0, W, H), Qt::white);
            disc(p, {W / 2.0, H / 2.0}, 3.4, QColor(0xBC, 0x00, 0x2D));
        },
        korea,
    };
    return list;
}

} // namespace

int FlagIndex(const QString &languageName)
{
    // Several names may share one picture, as the Spanish and Chinese variants do.
    static const QHash<QString, int> table = {
        {QStringLiteral("English"), 0},
        {QStringLiteral("Russian"), 1},
        {QStringLiteral("Hungarian"), 2},
        {QStringLiteral("French"), 3},
        {QStringLiteral("Hindi"), 4},
        {QStringLiteral("Spanish"), 5},
        {QStringLiteral("Spanish-1"), 5},
        {QStringLiteral("Spanish-2"), 5},
        {QStringLiteral("Arabic"), 6},
        {QStringLiteral("Dutch"), 7},
        {QStringLiteral("Portuguese-Br"), 8},
        {QStringLiteral("Italian"), 9},
        {QStringLiteral("German"), 10},
        {QStringLiteral("Chinese Simplified"), 11},
        {QStringLiteral("Chinese Traditional"), 11},
        {QStringLiteral("Japanese"), 12},
        {QStringLiteral("Korean"), 13},
    };
    return table.value(languageName, -1);
}

QImage FlagImage(int index)
{
    // This also catches the -1 that FlagIndex returns for an unknown name.
    if (index < 0 || index >= kFlagCount)
        return {};
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels until it is filled.
    image.fill(Qt::transparent);
    QPainter p(&image);
    painters().at(index)(p);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0, 70));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel beyond the given size, so 17 by 11 covers columns 0 to
    // 17 and rows 0 to 11.
    p.drawRect(0, 0, W - 1, H - 1);
    return image;
}

} // namespace quarrow
