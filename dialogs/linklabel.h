#pragma once

#include <QLabel>

namespace quarrow {

/** A label drawn as a link (bold, the palette's link colour, hand cursor) that can be clicked. */
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    /** The left mouse button was pressed and released over the label. */
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

} // namespace quarrow
