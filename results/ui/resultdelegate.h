#pragma once

#include "displaystyle.h"

#include <QStyledItemDelegate>

namespace quarrow {

class ThumbnailLoader;

/**
 * Paints one result cell in the current display style: the thumbnail (or a quiet placeholder
 * while it is made, or a "cannot show" note), and the style's top, info and bottom texts.
 * Thumbnails are asked of the loader as cells are painted, so the visible cells come first.
 */
class ResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ResultDelegate(ThumbnailLoader &loader, QObject *parent = nullptr);

    void setStyle(const DisplayStyle &style) { m_style = style; }
    const DisplayStyle &style() const { return m_style; }
    /** Side of a thumbnail cell in pixels (the zoom). */
    void setCellSide(int side) { m_cellSide = side; }
    int cellSide() const { return m_cellSide; }
    /** Width of a cell in the layouts that fill the view's width. */
    void setCellWidth(int width) { m_cellWidth = width; }

    /** Side of the square the picture is fitted into inside a cell. */
    int pictureSide() const { return m_cellSide - 2 * pictureBorder(); }

    /** The size of a cell for @p font. */
    QSize cellSize(const QFont &font) const;

    /** The lines of a grid cell's texts: the one above the picture and the first below it. */
    struct TextLines
    {
        QRect above;
        QRect below;
    };
    /**
     * Where the texts of the grid cell @p cell go when its picture is shown in @p shown: right
     * above and below it, so a name sits by its own thumbnail, not by the row above.
     */
    static TextLines GridTextLines(const QRect &cell, const QRect &shown, int lineHeight);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int textLines() const;
    int pictureBorder() const;
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option) const;
    void paintGridCell(QPainter *painter, const QStyleOptionViewItem &option,
                       const QModelIndex &index) const;
    void paintRowCell(QPainter *painter, const QStyleOptionViewItem &option,
                      const QModelIndex &index) const;
    QRect paintThumbnail(QPainter *painter, const QRect &box, const QString &path,
                         const QStyleOptionViewItem &option) const;
    void paintText(QPainter *painter, const QRect &line, CellText kind, const QModelIndex &index,
                   const QStyleOptionViewItem &option, Qt::Alignment alignment) const;

    ThumbnailLoader &m_loader;
    DisplayStyle m_style = UnstyledGrid();
    int m_cellSide = ThumbCellSize;
    int m_cellWidth = ThumbCellSize;
};

} // namespace quarrow
