#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

/** A file name that draws a large box and a heading when taken for markup. */
inline const QString MarkupName = QStringLiteral("<img src=x width=900><h1>SAFE.png");

/**
 * What the tooltip of @p view's item @p index reads, as the tooltip draws it: Qt shows a text
 * that looks like markup as rich text, any other as it is.
 */
inline QString ShownToolTip(QAbstractItemView *view, const QModelIndex &index)
{
    const QPoint at = view->visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    const QString text = QToolTip::text();
    QToolTip::hideText();
    QTextDocument shown;
    if (Qt::mightBeRichText(text))
        shown.setHtml(text);
    else
        shown.setPlainText(text);
    return shown.toPlainText();
}
