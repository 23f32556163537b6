/*
 * Draws a result cell from a display style, a cell side and a cell width set from outside, and
 * tells the view how large such a cell is. cellSize() and the paint methods rest on the same font
 * height, margins and texts, so a change in one needs a matching change in the other. paint()
 * draws the background, then a row or a grid cell. In a grid cell the thumbnail comes before the
 * texts, because its drawn rectangle decides where they go.
 */
#include "resultdelegate.h"

#include "resultlistmodel.h"
#include "thumbnailloader.h"
#include "translatemessage.h"

#include <QApplication>
#include <QPainter>

namespace quarrow {

namespace {

QString PathOf(const QModelIndex &index)
{
    return index.data(ResultListModel::PathRole).toString();
}

int RowTextColumns(const DisplayStyle &style)
{
    return int(style.top != CellText::None) + int(style.info != CellText::None) +
           int(style.bottom != CellText::None);
}

} // namespace

ResultDelegate::ResultDelegate(ThumbnailLoader &loader, QObject *parent)
    : QStyledItemDelegate(parent), m_loader(loader)
{
}

int ResultDelegate::textLines() const
{
    return RowTextColumns(m_style);
}

// By the numbers below, a side of 65 gives 4, and a side of 26 gives 1, which is raised to the
// minimum of 2.
int ResultDelegate::pictureBorder() const
{
    // The border grows and shrinks with the cell, as at 100 % (8 pixels of 130).
    return std::max(2, m_cellSide * ThumbBorder / ThumbCellSize);
}

// With a side of 130, a margin of 4 and two texts of 16 pixels, a grid cell is 130 + 32 + 4 = 166
// high. Without texts Grid drops the margin and stays square, while WideGrid keeps it.
QSize ResultDelegate::cellSize(const QFont &font) const
{
    const int lineHeight = QFontMetrics(font).height();
    switch (m_style.layout) {
    case CellLayout::Rows:
        return {m_cellWidth, std::max(m_cellSide, lineHeight + 2 * TextMargin)};
    case CellLayout::WideGrid:
        return {m_cellWidth, m_cellSide + textLines() * lineHeight + TextMargin};
    case CellLayout::Grid:
        break;
    }
    const int texts = textLines();
    return {m_cellSide, m_cellSide + texts * lineHeight + (texts ? TextMargin : 0)};
}

QSize ResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return cellSize(option.font);
}

void ResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    // The drawing below changes pen, brush and render hints, and the view goes on to use the same
    // painter for other cells.
    painter->save();
    paintBackground(painter, option);
    if (m_style.layout == CellLayout::Rows)
        paintRowCell(painter, option, index);
    else
        paintGridCell(painter, option, index);
    painter->restore();
}

void ResultDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const
{
    const QPalette &palette = option.palette;
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, palette.highlight());
    else if (option.state & QStyle::State_MouseOver)
        painter->fillRect(option.rect, palette.midlight());
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(palette.highlight().color().darker(130), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
}

void ResultDelegate::paintGridCell(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const int lineHeight = option.fontMetrics.height();
    QRect rest = option.rect;
    if (m_style.top != CellText::None)
        rest.setTop(rest.top() + lineHeight);
    // In a cell 400 wide with a side of 130 the box starts 135 pixels in; where the cell is as
    // wide as its side the offset is 0.
    const QRect box(rest.left() + (rest.width() - m_cellSide) / 2, rest.top(), m_cellSide,
                    m_cellSide);
    const QRect shown = paintThumbnail(painter, box, PathOf(index), option);
    const TextLines lines = GridTextLines(option.rect, shown, lineHeight);
    if (m_style.top != CellText::None)
        paintText(painter, lines.above, m_style.top, index, option, Qt::AlignHCenter);
    QRect line = lines.below;
    // A kind of None takes no line: without an info text the bottom text moves up into its place.
    for (CellText kind : {m_style.info, m_style.bottom}) {
        if (kind == CellText::None)
            continue;
        paintText(painter, line, kind, index, option, Qt::AlignHCenter);
        line.translate(0, lineHeight);
    }
}

void ResultDelegate::paintRowCell(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const QRect &r = option.rect;
    const QRect box(r.left(), r.top() + (r.height() - m_cellSide) / 2, m_cellSide, m_cellSide);
    paintThumbnail(painter, box, PathOf(index), option);
    // At least 1, so that a style without texts does not divide by zero.
    const int columns = std::max(1, RowTextColumns(m_style));
    const int left = box.right() + 1 + 2 * TextMargin;
    // For a cell 600 wide from 0, a side of 60 and a margin of 4, left is 68 and each of three
    // columns gets (599 - 68) / 3 = 177 pixels. The texts are 173 wide, which keeps a gap between
    // them.
    const int width = std::max(0, r.right() - left) / columns;
    int column = 0;
    for (CellText kind : {m_style.top, m_style.info, m_style.bottom}) {
        if (kind == CellText::None)
            continue;
        const QRect cell(left + column++ * width, r.top(), width - TextMargin, r.height());
        paintText(painter, cell, kind, index, option, Qt::AlignLeft);
    }
}

// With a line height of 16, a margin of 4 and a picture shown from 24 to 137, the upper line
// starts at 24 - 2 - 16 = 6 and the lower at 137 + 1 + 2 = 140. bottom() is the last pixel row
// inside, hence the 1.
ResultDelegate::TextLines ResultDelegate::GridTextLines(const QRect &cell, const QRect &shown,
                                                        int lineHeight)
{
    // The cell leaves a line above its picture's box and the box's border: a line placed right
    // by the picture as shown stays inside the cell.
    const int top = std::max(cell.top(), shown.top() - TextMargin / 2 - lineHeight);
    return {QRect(cell.left(), top, cell.width(), lineHeight),
            QRect(cell.left(), shown.bottom() + 1 + TextMargin / 2, cell.width(), lineHeight)};
}

// Returns where the picture was drawn: the thumbnail as shown, or the placeholder's square.
QRect ResultDelegate::paintThumbnail(QPainter *painter, const QRect &box, const QString &path,
                                     const QStyleOptionViewItem &option) const
{
    const QRect picture =
        box.adjusted(pictureBorder(), pictureBorder(), -pictureBorder(), -pictureBorder());
    QPixmap pixmap;
    const int side = std::max(picture.width(), picture.height());
    ThumbnailLoader::State state = m_loader.thumbnail(path, side, &pixmap);
    if (state == ThumbnailLoader::State::Pending && !pixmap.isNull())
        state = ThumbnailLoader::State::Ready; // another size stands in meanwhile
    switch (state) {
    case ThumbnailLoader::State::Ready: {
        const QSize size = pixmap.size().scaled(picture.size(), Qt::KeepAspectRatio);
        // A pixmap that fits is drawn at its own size, not enlarged: in a square of 114, one of
        // 228 x 114 shrinks to 114 x 57 and one of 50 x 40 stays.
        const QSize shown = pixmap.width() <= picture.width() && pixmap.height() <= picture.height()
                                ? pixmap.size()
                                : size;
        const QRect target(picture.center().x() - shown.width() / 2 + 1,
                           picture.center().y() - shown.height() / 2 + 1, shown.width(),
                           shown.height());
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, pixmap);
        // A thin frame keeps white and tiny pictures visible as pictures.
        painter->setPen(option.palette.color(QPalette::Mid));
        // The frame runs just outside the pixmap: a target from 8 to 121 gets lines at 7 and 122,
        // so the picture itself is not covered.
        painter->drawRect(target.adjusted(-1, -1, 0, 0));
        return target.adjusted(-1, -1, 0, 0);
    }
    case ThumbnailLoader::State::Pending:
        painter->setPen(Qt::NoPen);
        painter->setBrush(option.palette.window().color().darker(104));
        painter->drawRoundedRect(picture, 3, 3);
        break;
    case ThumbnailLoader::State::Failed:
        painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        painter->drawRect(picture.adjusted(0, 0, -1, -1));
        painter->drawText(picture.adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap,
                          TranslateMessage(QStringLiteral("Cannot show")));
        break;
    }
    return picture;
}

void ResultDelegate::paintText(QPainter *painter, const QRect &line, CellText kind,
                               const QModelIndex &index, const QStyleOptionViewItem &option,
                               Qt::Alignment alignment) const
{
    // With another model type, such as a proxy, the cast gives null and the facts stay at their
    // defaults; the path is still asked for through its role.
    const auto *model = qobject_cast<const ResultListModel *>(index.model());
    const ResultFacts facts = model ? model->factsAt(index.row()) : ResultFacts{};
    // A path is shortened in the middle to keep its start and the file name in sight; other texts
    // lose their end.
    const QString text = option.fontMetrics.elidedText(
        CellTextOf(kind, PathOf(index), facts),
        kind == CellText::FilePath ? Qt::ElideMiddle : Qt::ElideRight, line.width() - 2);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(line, int(alignment | Qt::AlignVCenter), text);
}

} // namespace quarrow
