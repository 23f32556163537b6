#pragma once

class QTableView;
class QWidget;

namespace quarrow {

/** Keeps @p widget's place in its layout while it is hidden, so its neighbours do not move. */
void KeepPlaceWhenHidden(QWidget *widget);

/**
 * Rows of one text line each, a header that is not clickable, captions aligned left, and the
 * items' tooltips shown as plain text.
 */
void SetUpReportView(QTableView *view);

} // namespace quarrow
