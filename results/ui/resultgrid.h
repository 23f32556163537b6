#pragma once

#include "displaystyle.h"

#include <functional>
#include <QObject>
#include <QUrl>
#include <utility>

class QAbstractButton;
class QAction;
class QListView;
class QMenu;
class QTimer;

namespace quarrow {

struct AppSettings;
class ResultDelegate;
class ResultListModel;
class ThumbnailLoader;

/** The controls of the result grid on its page. */
struct ResultGridControls
{
    QListView *ImageEnMView1 = nullptr;
    QAbstractButton *btnZoomIn = nullptr;
    QAbstractButton *btnZoomOut = nullptr;
    QAbstractButton *ViewButton1 = nullptr;
};

/**
 * The result grid: shows ResultList in one of the four display styles with a zoom, the display
 * menu, opening a file by double-click or Enter, the wheel zoom and the focus on mouse entry.
 * Thumbnails are made off the GUI thread: the visible cells first, then the next screen in the
 * direction of scrolling; queued work for cells scrolled away is dropped.
 */
class ResultGrid : public QObject
{
    Q_OBJECT

public:
    /** Opens a file with the desktop's program; replaceable for tests. */
    using Opener = std::function<bool(const QUrl &)>;

    /** Works on the controls of @p page, which also owns the display menu. */
    ResultGrid(const ResultGridControls &controls, ResultListModel &results, AppSettings &settings,
               QWidget *page);
    ~ResultGrid() override;

    /** Applies the stored DisplayStyle once at start-up; 1 or an unknown value applies none. */
    void applyStoredStyle();
    /** Applies style @p number (0, 2, 3, 4) with its own zoom and remembers it. */
    void applyStyle(int number);

    /** The zoom in percent (100: cells of 130 pixels). */
    double zoom() const { return m_zoom; }
    void setZoom(double percent);

    /** The display menu (ViewPopupMenu1) and its four items in menu order. */
    QMenu *menu() const { return m_menu; }
    QList<QAction *> styleActions() const;

    /** The first and last row with a cell on screen; first > last when there is none. */
    std::pair<int, int> visibleRows() const;

    ThumbnailLoader &loader() { return *m_loader; }
    ResultDelegate &delegate() { return *m_delegate; }
    void setOpener(Opener opener) { m_opener = std::move(opener); }

public Q_SLOTS:
    void btnZoomInClick();
    void btnZoomOutClick();
    /** Opens the display menu below its button with the current style marked. */
    void ViewButton1Click();
    /**
     * Opens the file of the current thumbnail; a missing file does nothing, and a file no
     * program takes is named in a message.
     */
    void openCurrentFile();
    /** Opens the folder of the current thumbnail's file in the desktop's file manager. */
    void openCurrentFolder();

Q_SIGNALS:
    /** Thumbnails of the current screen start (true) or stop (false) being made. */
    void busyChanged(bool busy);
    /** Progress of the thumbnails of the current screen, 0 to 100. */
    void progressChanged(int percent);
    /** The cells were laid out anew (a style, a zoom or the view's width changed). */
    void laidOut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu(QWidget *page);
    void markCurrentStyle();
    void relayout();
    void onReordered();
    void onScrolled(int value);
    void afterResize(int topRow);
    int topRow() const;
    void prefetchAhead();
    void onThumbnailProgress(int percent);
    void onThumbnailsDone();
    int screenHeight() const;
    QString currentFile() const;

    ResultGridControls m_c;
    ResultListModel &m_results;
    AppSettings &m_settings;
    ThumbnailLoader *m_loader;
    ResultDelegate *m_delegate;
    QMenu *m_menu = nullptr;
    QTimer *m_repaint;
    QTimer *m_prefetch;
    Opener m_opener;
    double m_zoom = 100;
    int m_lastScroll = 0;
    bool m_scrollingUp = false;
    bool m_resized = false; ///< a resize waits to be laid out
    bool m_busy = false;
};

} // namespace quarrow
