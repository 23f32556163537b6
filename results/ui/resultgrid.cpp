/*
 * Sets up a list view that shows results as thumbnails, and reacts to its mouse, key, scroll and
 * resize events. A change of style or zoom ends in relayout(), which turns the zoom, the
 * delegate's style and the viewport's width into a cell size and then emits laidOut(). Scrolling,
 * reordering and a model reset start a short timer, and prefetchAhead() then asks the loader for
 * the screen next to the rows that visibleRows() works out. The loader's signals come back as a
 * bundled repaint and as busy and progress signals.
 */
#include "resultgrid.h"

#include "appsettings.h"
#include "plainmessage.h"
#include "plaintooltip.h"
#include "popupbelow.h"
#include "resultdelegate.h"
#include "resultlistmodel.h"
#include "thumbnailloader.h"
#include "translatemessage.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

namespace quarrow {

namespace {

// Zoom per wheel notch, in percent points.
constexpr double WheelZoomStep = 10;

QString ActionName(const DisplayStyle &style)
{
    return QString::fromLatin1(style.name) + u'1';
}

/** Return or the keypad's Enter without Ctrl, Shift or Alt. */
bool IsPlainEnter(const QKeyEvent &key)
{
    // The keypad's Enter carries KeypadModifier by itself, so that bit is masked out before the
    // test for no modifiers.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

ResultGrid::ResultGrid(const ResultGridControls &controls, ResultListModel &results,
                       AppSettings &settings, QWidget *page)
    : QObject(page), m_c(controls), m_results(results), m_settings(settings),
      m_loader(new ThumbnailLoader(this)), m_delegate(new ResultDelegate(*m_loader, this)),
      m_repaint(new QTimer(this)), m_prefetch(new QTimer(this)),
      m_opener([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    QListView *view = m_c.ImageEnMView1;
    view->setModel(&m_results);
    view->setItemDelegate(m_delegate);
    ShowItemToolTipsAsPlainText(view);
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    // With uniform sizes the view may measure one item and use that size for the rest, which holds
    // because the cells of a style share one size.
    view->setUniformItemSizes(true);
    view->setLayoutMode(QListView::Batched);
    view->setBatchSize(2000);
    view->setSpacing(0);
    view->setMouseTracking(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDefaultDropAction(Qt::CopyAction);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Both objects need the filter: mouse entry, wheel and resize are handled for the viewport,
    // key presses for the view, which holds the focus.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);

    // Thumbnails that arrive together are painted together.
    m_repaint->setSingleShot(true);
    m_repaint->setInterval(30);
    connect(m_repaint, &QTimer::timeout, view->viewport(), qOverload<>(&QWidget::update));
    m_prefetch->setSingleShot(true);
    m_prefetch->setInterval(50);
    connect(m_prefetch, &QTimer::timeout, this, &ResultGrid::prefetchAhead);

    // start() on a running timer begins its 30 ms again, so the repaint follows the last thumbnail
    // of a burst.
    connect(m_loader, &ThumbnailLoader::thumbnailReady, m_repaint, qOverload<>(&QTimer::start));
    connect(m_loader, &ThumbnailLoader::progress, this, &ResultGrid::onThumbnailProgress);
    connect(m_loader, &ThumbnailLoader::finishedWork, this, &ResultGrid::onThumbnailsDone);
    // Work for files that left the list stops at once (a new search empties it first).
    connect(&m_results, &QAbstractItemModel::modelReset, m_loader, &ThumbnailLoader::clear);
    connect(&m_results, &QAbstractItemModel::rowsRemoved, m_loader, &ThumbnailLoader::clear);
    connect(&m_results, &QAbstractItemModel::modelReset, m_prefetch, qOverload<>(&QTimer::start));
    connect(&m_results, &QAbstractItemModel::layoutChanged, this, &ResultGrid::onReordered);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ResultGrid::onScrolled);
    connect(view, &QAbstractItemView::doubleClicked, this, &ResultGrid::openCurrentFile);
    connect(m_c.btnZoomIn, &QAbstractButton::clicked, this, &ResultGrid::btnZoomInClick);
    connect(m_c.btnZoomOut, &QAbstractButton::clicked, this, &ResultGrid::btnZoomOutClick);
    connect(m_c.ViewButton1, &QAbstractButton::clicked, this, &ResultGrid::ViewButton1Click);
    // The menu and the first layout come last, since relayout() needs the model, the delegate and
    // the view's settings in place.
    buildMenu(page);
    relayout();
}

ResultGrid::~ResultGrid() = default;

void ResultGrid::buildMenu(QWidget *page)
{
    m_menu = new QMenu(page);
    m_menu->setObjectName(QStringLiteral("ViewPopupMenu1"));
    // One style of four: the menu shows them as radio items.
    auto *oneOf = new QActionGroup(m_menu);
    oneOf->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // The items are added in the order of DisplayStyles(). markCurrentStyle() pairs the two lists
    // by index, so another kind of item in this menu would shift the marks.
    for (int i = 0; i < DisplayStyleCount; ++i) {
        const DisplayStyle &style = DisplayStyles()[i];
        QAction *action = m_menu->addAction(QString::fromLatin1(style.name));
        action->setObjectName(ActionName(style));
        action->setCheckable(true);
        oneOf->addAction(action);
        const int number = style.number;
        // triggered comes from choosing an item, not from setChecked(), so marking the current
        // style does not apply it again.
        connect(action, &QAction::triggered, this, [this, number] { applyStyle(number); });
    }
}

QList<QAction *> ResultGrid::styleActions() const
{
    return m_menu->actions();
}

void ResultGrid::applyStoredStyle()
{
    if (DisplayStyleFor(m_settings.DisplayStyle))
        applyStyle(m_settings.DisplayStyle);
}

void ResultGrid::applyStyle(int number)
{
    const std::optional<DisplayStyle> style = DisplayStyleFor(number);
    // An unknown number returns before anything is changed, so the stored setting keeps its value.
    if (!style)
        return;
    QListView *view = m_c.ImageEnMView1;
    // Updates are held back so that the new style is not painted with the old cell size.
    view->setUpdatesEnabled(false);
    m_settings.DisplayStyle = number;
    // The style has to reach the delegate before relayout(), which reads the layout from there.
    m_delegate->setStyle(*style);
    m_zoom = BoundedZoom(style->zoom, screenHeight());
    relayout();
    view->setUpdatesEnabled(true);
}

// The buttons and the wheel come through here too, so the bounds for the screen's height apply to
// them as well.
void ResultGrid::setZoom(double percent)
{
    m_zoom = BoundedZoom(percent, screenHeight());
    relayout();
}

void ResultGrid::btnZoomInClick()
{
    setZoom(ZoomedIn(m_zoom, screenHeight()));
}

void ResultGrid::btnZoomOutClick()
{
    setZoom(ZoomedOut(m_zoom, screenHeight()));
}

int ResultGrid::screenHeight() const
{
    const QScreen *screen = m_c.ImageEnMView1->screen();
    return screen ? screen->size().height() : 1080;
}

// Computes the cell size afresh from the zoom, the style and the viewport's width. The cell side
// is set first because the widths below are derived from it, and the grid size last because it
// needs the final cell width.
void ResultGrid::relayout()
{
    QListView *view = m_c.ImageEnMView1;
    m_delegate->setCellSide(CellSideAt(m_zoom));
    const int available = std::max(1, view->viewport()->width() - 1);
    const CellLayout layout = m_delegate->style().layout;
    if (layout == CellLayout::Rows) {
        view->setViewMode(QListView::ListMode);
        // A row takes the whole width: the gap taken off here is added again in the grid size.
        m_delegate->setCellWidth(available - CellGap);
    } else {
        view->setViewMode(QListView::IconMode);
        m_delegate->setCellWidth(m_delegate->cellSide());
        if (layout == CellLayout::WideGrid) {
            // As many columns as fit, each stretched so together they fill the width.
            const int minimum = m_delegate->cellSide() * 3 / 2 + CellGap;
            // At a cell side of 130, and supposing a gap of 4, the minimum is 195 + 4 = 199. A
            // width of 1000 then holds 5 columns of 200 each, and the cell itself gets 196. A view
            // narrower than the minimum still has one column, which also keeps the division below
            // from dividing by zero.
            const int columns = std::max(1, available / minimum);
            m_delegate->setCellWidth(available / columns - CellGap);
        }
    }
    const QSize cell = m_delegate->cellSize(view->font());
    // The grid size includes the gap. topRow() and visibleRows() count in these units.
    view->setGridSize(cell + QSize(CellGap, CellGap));
    // Once wrapping and flow have been set explicitly, setViewMode() no longer adapts them, so
    // both are set for each layout here.
    view->setWrapping(layout != CellLayout::Rows);
    view->setFlow(layout == CellLayout::Rows ? QListView::TopToBottom : QListView::LeftToRight);
    view->doItemsLayout();
    view->viewport()->update();
    Q_EMIT laidOut();
}

void ResultGrid::ViewButton1Click()
{
    markCurrentStyle();
    PopupBelow(m_menu, m_c.ViewButton1);
}

void ResultGrid::markCurrentStyle()
{
    const QList<QAction *> actions = styleActions();
    // Relies on the actions and DisplayStyles() having the same order and length.
    for (int i = 0; i < actions.size(); ++i)
        actions[i]->setChecked(DisplayStyles()[i].number == m_settings.DisplayStyle);
}

// Takes the current item, not the selection. Without a current item the invalid index yields an
// empty path, which the callers test for.
QString ResultGrid::currentFile() const
{
    return m_c.ImageEnMView1->currentIndex().data(ResultListModel::PathRole).toString();
}

void ResultGrid::openCurrentFile()
{
    const QString path = currentFile();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    if (!m_opener(QUrl::fromLocalFile(path)))
        ShowPlainMessage(m_c.ImageEnMView1->window(),
                         TranslateMessage(QStringLiteral("No program is set to open this file")) +
                             QStringLiteral(":\n") + QDir::toNativeSeparators(path));
}

void ResultGrid::openCurrentFolder()
{
    const QString path = currentFile();
    if (path.isEmpty())
        return;
    const QString folder = QFileInfo(path).absolutePath();
    // The folder opens even when the file itself is gone. A missing folder ends silently, as the
    // opener is not called and no message appears.
    if (QFileInfo(folder).isDir() && !m_opener(QUrl::fromLocalFile(folder)))
        ShowPlainMessage(m_c.ImageEnMView1->window(),
                         TranslateMessage(QStringLiteral("No program is set to open this file")) +
                             QStringLiteral(":\n") + QDir::toNativeSeparators(folder));
}

bool ResultGrid::eventFilter(QObject *watched, QEvent *event)
{
    QListView *view = m_c.ImageEnMView1;
    switch (event->type()) {
    case QEvent::Enter:
        // Focus on entry lets keys such as Enter reach the view without a click first.
        if (watched == view->viewport())
            view->setFocus(Qt::MouseFocusReason);
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (watched != view->viewport() || (wheel->modifiers() & Qt::ControlModifier))
            break; // Ctrl with the wheel scrolls, as the view does by itself
        // One notch is 120 units: a delta of -240 gives -2 and takes a zoom of 100 to 80, before
        // bounding. A delta smaller than 120 gives 0 and leaves the zoom as it is.
        const int notches = wheel->angleDelta().y() / 120;
        if (notches != 0)
            setZoom(m_zoom + notches * WheelZoomStep);
        // Consumes the event, so the view does not scroll while it zooms.
        return true;
    }
    case QEvent::KeyPress:
        if (watched == view && IsPlainEnter(*static_cast<QKeyEvent *>(event))) {
            openCurrentFile();
            return true;
        }
        break;
    case QEvent::Resize:
        // The cells are still where they were: the row at the top is taken before they move.
        if (watched == view->viewport() && !m_resized) {
            // Several resizes before the event loop runs again share one afterResize(), which gets
            // the top row from the first of them.
            m_resized = true;
            QTimer::singleShot(0, this, [this, top = topRow()] { afterResize(top); });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ResultGrid::onReordered()
{
    // Thumbnails already made are kept; the queue is for the cells now on screen.
    m_loader->cancelQueued();
    const QModelIndex current = m_c.ImageEnMView1->currentIndex();
    // The list may have moved the current item far away, so it is brought back into sight.
    if (current.isValid())
        m_c.ImageEnMView1->scrollTo(current);
    // Started explicitly because a reordering need not move the scroll bar, in which case
    // onScrolled() does not run.
    m_prefetch->start();
}

void ResultGrid::onScrolled(int value)
{
    m_scrollingUp = value < m_lastScroll;
    m_lastScroll = value;
    // Work queued for cells now out of sight waits behind none of the visible ones.
    m_loader->cancelQueued();
    // Each move restarts the 50 ms, so prefetching waits for a pause in the scrolling.
    m_prefetch->start();
}

// The cells flow anew when the view changes its width (the window maximized): the row that was
// first in sight stays in sight, where a kept offset would show other rows.
void ResultGrid::afterResize(int topRow)
{
    QListView *view = m_c.ImageEnMView1;
    // In the plain grid the cell size does not depend on the width, so placing the cells again is
    // enough. The other layouts derive their cell width from it.
    if (m_delegate->style().layout != CellLayout::Grid)
        relayout();
    else
        view->doItemsLayout();
    // The rows may have changed since the resize was noted, hence the check against the present
    // count. Row 0 needs no scrolling.
    if (topRow > 0 && topRow < m_results.rowCount())
        view->scrollTo(m_results.index(topRow), QAbstractItemView::PositionAtTop);
    // Cleared last: a resize that arrives during the layout, for instance from a scroll bar that
    // appears, does not queue another pass.
    m_resized = false;
}

int ResultGrid::topRow() const
{
    const QListView *view = m_c.ImageEnMView1;
    // Probes the middle of the first grid cell, since a point at the corner could fall into a gap.
    const QModelIndex top =
        view->indexAt(QPoint(view->gridSize().width() / 2, view->gridSize().height() / 2));
    return top.isValid() ? top.row() : visibleRows().first;
}

std::pair<int, int> ResultGrid::visibleRows() const
{
    const QListView *view = m_c.ImageEnMView1;
    const QSize cell = view->gridSize();
    const QSize area = view->viewport()->size();
    if (cell.isEmpty() || area.isEmpty() || m_results.rowCount() == 0)
        return {0, -1};
    // Worked out from the layout, which every style keeps regular (points that fall into the
    // gaps between cells would find no index).
    const int perLine =
        view->flow() == QListView::TopToBottom ? 1 : std::max(1, area.width() / cell.width());
    // The value counts pixels because the constructor chose ScrollPerPixel; scrolling by item
    // would break this arithmetic.
    const int top = view->verticalScrollBar()->value();
    const int firstLine = top / cell.height();
    const int lines = (top + area.height()) / cell.height() - firstLine + 1;
    const int first = std::min(m_results.rowCount() - 1, firstLine * perLine);
    const int last = std::min(m_results.rowCount() - 1, first + lines * perLine - 1);
    return {first, last};
}

void ResultGrid::prefetchAhead()
{
    const auto [first, last] = visibleRows();
    if (first > last)
        return;
    const int screen = last - first + 1;
    // The range runs from "from" up to but not including "to". With rows 8 to 19 visible out of
    // 100, a screen is 12 rows: scrolling down asks for 20 to 31, scrolling up for 0 to 7. At the
    // end of the list the range is empty.
    const int from = m_scrollingUp ? std::max(0, first - screen) : last + 1;
    const int to = m_scrollingUp ? first : std::min(m_results.rowCount(), from + screen);
    QPixmap unused;
    // The calls are made for the work they queue; the picture is not used here.
    for (int row = from; row < to; ++row)
        m_loader->thumbnail(m_results.files().at(row), m_delegate->pictureSide(), &unused, true);
}

void ResultGrid::onThumbnailProgress(int percent)
{
    // The first progress report of a run turns busy on, so listeners get busyChanged(true) once
    // and before the percentage.
    if (!m_busy) {
        m_busy = true;
        Q_EMIT busyChanged(true);
    }
    Q_EMIT progressChanged(percent);
}

void ResultGrid::onThumbnailsDone()
{
    // Without a progress report before it there was no busyChanged(true), so none is taken back.
    if (!m_busy)
        return;
    m_busy = false;
    Q_EMIT busyChanged(false);
}

} // namespace quarrow
