#pragma once

#include <QLabel>

namespace quarrow {

/**
 * A one-line label that never asks for more width than it has: a text too long for it is shown
 * elided in the middle, so both ends of a path stay readable. text() keeps the whole text.
 */
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace quarrow
