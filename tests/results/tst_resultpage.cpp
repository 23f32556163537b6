// The result page: the survivors of a search session with their facts, STOP, the display
// styles, zoom, opening a file, thumbnails, the names a screen reader gets and the search funnel.
#include "../filelist/modaldriver.h"
#include "appsettings.h"
#include "columnsheader.h"
#include "displaystyle.h"
#include "fakefilepicker.h"
#include "filterbuilders.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "resultactions.h"
#include "resultdelegate.h"
#include "resultexport.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "resultsortmenu.h"
#include "searchsession.h"
#include "showntooltip.h"
#include "testimage.h"
#include "tformmymessagedlg.h"
#include "thumbnailloader.h"
#include "translatemessage.h"

#include <map>
#include <QAccessible>
#include <QActionGroup>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtTest>

using namespace quarrow;

namespace {

// Parts the two pictures of the session test, 100 and 200 pixels wide: only the second one
// survives.
const FilterEntry WiderThan150{"Width", "Width1Cond=0;WidthCond=150;"};
// Lets every picture of the sort test through (100, 300 and 200 pixels wide), so that test sees
// nothing but their order.
const FilterEntry WiderThan50{"Width", "Width1Cond=0;WidthCond=50;"};

// The size is read from the disk, so the file has to be written before its facts are made; for a
// missing one QFileInfo gives 0.
FileFacts FactsOf(const QString &path, ImageProperties properties)
{
    return {true, QFileInfo(path).size(), {}, properties};
}

// Width and height are claims that need not match the file: funnelOutcome() calls a 16 x 9 picture
// 1600 x 900, which spares the tests writing large images.
FileFacts ImageFacts(const QString &path, int width, int height)
{
    return FactsOf(path, {true, width, height, 8, 3, 72, "PNG"});
}

// Apart from the reason the properties keep their defaults, while the file's size is still taken
// from the disk: a file can be known and yet have no readable picture.
FileFacts UnreadableFacts(const QString &path, Unreadable reason)
{
    ImageProperties properties;
    properties.unreadable = reason;
    return FactsOf(path, properties);
}

// A failed write ends the whole program through qFatal, because the tests would otherwise go on
// and fail later for a reason hard to trace. The path is returned so that a call can stand inside
// an initializer, as in funnelOutcome().
QString Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A file that cannot be opened reads as "<missing>" and not as empty bytes, so a failed comparison
// tells a list that was not written from one written empty.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/** The funnel's list, found as a screen reader finds it: by its accessible name. */
QListView *FunnelOf(const QWidget &page)
{
    // The name is compared with its English text, so the lookup counts on an untranslated
    // interface. Without such a list the result is null, which the tests check before their first
    // use or take for granted.
    for (QListView *list : page.findChildren<QListView *>()) {
        if (list->accessibleName() == u"Search funnel")
            return list;
    }
    return nullptr;
}

/** The text of line @p line of the funnel. */
QString LineOf(const QListView *funnel, int line)
{
    // A filter row's line holds a numbered sentence and, after a newline, its count, such as "3 of
    // 4 kept"; callers therefore compare its start and its end apart.
    return funnel->model()->index(line, 0).data().toString();
}

/** Chooses line @p line of the funnel with the mouse. */
void Choose(QListView *funnel, int line)
{
    // visualRect() answers in viewport coordinates, so the click has to go to the viewport and not
    // to the list around it.
    const QRect rect = funnel->visualRect(funnel->model()->index(line, 0));
    QTest::mouseClick(funnel->viewport(), Qt::LeftButton, {}, rect.center());
}

/** Opens the grid's context menu as a right click at the centre of row @p row does. */
QMenu *RightClick(QListView *view, int row)
{
    // The event carries the position twice, in the viewport and on the screen, since the first
    // finds the row and the second places a menu. sendEvent() returns when the event is handled,
    // so the menu must open without blocking; the caller closes it.
    const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    return view->window()->findChild<QMenu *>("ResultPopupMenu1");
}

// Folders are dropped because the temporary one has another path in each run. The order of the
// list is kept, so comparisons check the order too.
QStringList NamesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

// The page in a window of its own, with the models and settings the main window owns.
struct Host
{
    // The page is built from the results and the settings, and the controls from the page. Members
    // are constructed in the order they are declared and destroyed in reverse, so these four lines
    // must keep their order.
    AppSettings settings;
    ResultListModel results;
    ResultPage page{results, settings};
    NamedControls ui{page};

    // The stored settings are copied in before the page is built, so it starts with them, as the
    // sort test needs. What the page changes later is found in the settings member, not in the
    // caller's object.
    explicit Host(const AppSettings &stored = {}) : settings(stored)
    {
        // A fixed size makes the layout repeatable. show() does not wait for the window system, so
        // tests that depend on layout or painting first wait for the window to be exposed.
        page.resize(800, 600);
        page.show();
    }
};

} // namespace

// Each test builds its own Host and gets a new folder from init(), so no files or settings pass
// from one test to the next. Results come from a real SearchSession, from an outcome made by hand,
// or straight from the model. Handlers, the message locale and the environment belong to the whole
// process, so the tests that change them set them back with scope guards, which also run when a
// failed check returns early.
class TestResultPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void showsASessionsSurvivorsAndStop();
    void choosingAStyleAppliesItsZoomAgain();
    void gridTextsSitByTheirPicture_data();
    void gridTextsSitByTheirPicture();
    void zoomButtonsAndWheel();
    void widerViewKeepsTheFirstRowInSight_data();
    void widerViewKeepsTheFirstRowInSight();
    void doubleClickOpensExistingFilesOnly();
    void fileWithoutProgramIsNamed();
    void enterOpensTheCurrentFile();
    void resultsNamedForScreenReaders();
    void hintsShowNamesAsTheyAre();
    void thumbnailsArriveAndBrokenFilesSayCannotShow();
    void funnelCountsEachRowAndTheUnreadable();
    void propertyIndexFaultIsNotedUntilTheNextSearch_data();
    void propertyIndexFaultIsNotedUntilTheNextSearch();
    void unreadableSurvivorsAreOnTheUnreadableLine();
    void choosingALineShowsItsFiles_data();
    void choosingALineShowsItsFiles();
    void exportActsOnTheChosenLine();
    void wrappedLinesHaveRoomForTheirCount();
    void sortIsRememberedAndKeepsThumbnailsAndCurrentFile();
    void contextMenuActsOnTheSelectionOrTheFileUnderIt();
    void moveToTrashAsksFirst_data();
    void moveToTrashAsksFirst();
    void dragCarriesTheFilesAsUris();
    void columnsHeaderSortsByItsColumns();

private:
    QString image(const QString &name, int width, int height);
    SessionOutcome funnelOutcome();

    // Holds the files of the current test; init() replaces it, and with the old object its folder
    // is deleted.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Both rows are given the same error text, so only the kind of fault can choose between the two
// sentences.
void TestResultPage::propertyIndexFaultIsNotedUntilTheNextSearch_data()
{
    QTest::addColumn<index::Fault>("fault");
    QTest::addColumn<QString>("note");
    QTest::newRow("locked") << index::Fault::Busy
                            << "Remembered image properties could not be used: database is locked";
    QTest::newRow("full") << index::Fault::Full
                          << "Image properties could not be remembered: database is locked";
}

// The fault costs only the remembered properties: the three survivors are listed as after any
// other search.
void TestResultPage::propertyIndexFaultIsNotedUntilTheNextSearch()
{
    QFETCH(index::Fault, fault);
    QFETCH(QString, note);
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    // A child of a hidden page is never visible, so this check means something only because Host
    // has shown the page.
    QVERIFY(!host.ui.LabelIndexNote->isVisible());
    SessionOutcome outcome = funnelOutcome();
    outcome.indexFault = fault;
    outcome.indexFaultText = "database is locked";
    host.page.showSearchStarted();
    host.page.showSearchEnded(outcome);
    QVERIFY(host.ui.LabelIndexNote->isVisible());
    QCOMPARE(host.ui.LabelIndexNote->text(), note);
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"wide1.png", "wide2.png", "wide3.png"}));
    // The note goes as soon as the next search starts, and an outcome without a fault must not
    // bring it back when that search ends.
    host.page.showSearchStarted();
    QVERIFY(!host.ui.LabelIndexNote->isVisible());
    host.page.showSearchEnded(funnelOutcome());
    QVERIFY(!host.ui.LabelIndexNote->isVisible());
}

// Qt Test calls this before each test function and again before each data row, so even the rows of
// one table do not share files.
void TestResultPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

// The picture is written into the folder of the current test, so a name needs to be unique only
// within that test.
QString TestResultPage::image(const QString &name, int width, int height)
{
    return WriteTestImage(m_dir->filePath(name), width, height);
}

// Runs a real session over two pictures, then plays a stopped search by hand, so both ways out of
// the running state are seen on the same page.
void TestResultPage::showsASessionsSurvivorsAndStop()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const QStringList files = {image("narrow.png", 100, 50), image("wide.png", 200, 100)};
    // An old result is put in first; otherwise the empty list after the start would prove nothing.
    host.results.setFiles({"/old/result.png"});
    host.page.showSearchStarted();
    QVERIFY(host.results.files().isEmpty());
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 0");
    QVERIFY(host.ui.StopBtn->isVisible() && host.ui.StopBtn->isEnabled());

    SearchSession session;
    // The spy has to exist before start(), or an end that comes early would be missed.
    QSignalSpy ended(&session, &SearchSession::ended);
    // The session gets its filter rows by number: row 0 is the width filter and every other number
    // gives nothing, so the search has a single row.
    session.start(files, [](int row) -> std::optional<FilterEntry> {
        return row == 0 ? std::optional(WiderThan150) : std::nullopt;
    });
    // wait() runs the event loop until the signal comes, and gives up after ten seconds.
    QVERIFY(ended.wait(10000));
    host.page.showSearchEnded(ended.at(0).at(0).value<SessionOutcome>());
    QCOMPARE(host.results.files(), QStringList({files[1]}));
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 1");
    QVERIFY(!host.ui.StopBtn->isVisible());
    // Row 0 of the result is the second input file, so its facts must be those of the picture 200
    // pixels wide: facts follow the survivors, not the input rows.
    const ResultFacts facts = host.results.factsAt(0);
    QVERIFY(facts.known && facts.properties.valid);
    QCOMPARE(facts.properties.width, 200);
    QCOMPARE(facts.size, QFileInfo(files[1]).size());
    QVERIFY(
        host.results.index(0).data(Qt::ToolTipRole).toString().contains("Dimensions: 200 x 100"));

    // STOP hides itself at once and asks for the stop; a stopped search shows nothing.
    host.page.showSearchStarted();
    // No session runs in this part. The click only emits the request, and the page shows the
    // search as ended when it is handed the Stopped outcome below.
    QSignalSpy stop(&host.page, &ResultPage::stopRequested);
    QTest::mouseClick(host.ui.StopBtn, Qt::LeftButton);
    QCOMPARE(stop.size(), 1);
    QVERIFY(!host.ui.StopBtn->isVisible());
    SessionOutcome stopped;
    stopped.status = SessionOutcome::Status::Stopped;
    host.page.showSearchEnded(stopped);
    QVERIFY(host.results.files().isEmpty());
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 0");
}

// A style brings its own zoom, and choosing the style again is the way back to it after zooming.
void TestResultPage::choosingAStyleAppliesItsZoomAgain()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultGrid &grid = host.page.grid();
    // The place in the menu is not the style's number: the item at index 2 sets DisplayStyle to 3.
    // The object name makes sure that the right item is taken.
    QAction *columns = grid.styleActions().at(2);
    QCOMPARE(columns->objectName(), "Columns1");
    columns->trigger();
    const double own = grid.zoom();
    QCOMPARE(host.settings.DisplayStyle, 3);
    QTest::mouseClick(host.ui.btnZoomIn, Qt::LeftButton);
    QVERIFY(grid.zoom() > own);
    // The item is checked already, so this trigger sends triggered() but no toggled(). A handler
    // that listened to toggled() would leave the zoom where the button put it.
    columns->trigger();
    QCOMPARE(grid.zoom(), own);
    QCOMPARE(grid.delegate().style().number, 3);

    // One style of four: the items are radio items of one exclusive group.
    const QList<QAction *> styles = grid.styleActions();
    QActionGroup *group = columns->actionGroup();
    QVERIFY(group);
    QCOMPARE(group->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
    // Equal lists mean that the group holds the style items and nothing else, in menu order.
    QCOMPARE(group->actions(), styles);
    styles.first()->trigger();
    QVERIFY(styles.first()->isChecked());
    QVERIFY(!columns->isChecked());
}

// The pictures differ in the room they leave above them when centred: the lower ones, 64 and 16
// pixels high, leave the most, so the name has to follow the edge of the drawn picture.
void TestResultPage::gridTextsSitByTheirPicture_data()
{
    QTest::addColumn<QSize>("shown");
    QTest::newRow("square") << QSize(114, 114);
    QTest::newRow("landscape") << QSize(114, 64);
    QTest::newRow("portrait") << QSize(64, 114);
    QTest::newRow("tiny") << QSize(16, 16);
}

// A cell of "Flat" (a name above the picture, two lines below) under another: the name is
// nearer its own picture than the cell above, and every line stays inside its cell.
void TestResultPage::gridTextsSitByTheirPicture()
{
    QFETCH(QSize, shown);
    // A fixed line height in place of a font's keeps the numbers the same on each machine;
    // GridTextLines() takes it as an argument and needs no widget.
    const int line = 15;
    // The height is the square for the picture, three text lines (one above, two below) and the
    // margin. The cell starts at 300 and not at 0, so a result counted from the cell's own corner
    // would be found out.
    const QRect cell(0, 300, ThumbCellSize, ThumbCellSize + 3 * line + TextMargin);
    const QRect picture(ThumbBorder, cell.top() + line + ThumbBorder,
                        ThumbCellSize - 2 * ThumbBorder, ThumbCellSize - 2 * ThumbBorder);
    // The thumbnail is centred in the square as it would be painted: a height of 64 puts its top
    // 32 pixels above the centre.
    const QRect drawn(
        QPoint(picture.center().x() - shown.width() / 2, picture.center().y() - shown.height() / 2),
        shown);
    const ResultDelegate::TextLines lines = ResultDelegate::GridTextLines(cell, drawn, line);
    // bottom() of a QRect is its last row of pixels, so lines that touch are 1 apart and 0 or less
    // means that they overlap.
    const int toPicture = drawn.top() - lines.above.bottom();
    // The cell above ends CellGap before this one begins, so the distance is measured from there
    // and not from this cell's top.
    const int toCellAbove = lines.above.top() - (cell.top() - CellGap);
    QVERIFY2(
        toPicture > 0 && toPicture < toCellAbove,
        qPrintable(
            QString("%1 to the picture, %2 to the cell above").arg(toPicture).arg(toCellAbove)));
    QVERIFY(lines.below.top() > drawn.bottom());
    QVERIFY(lines.below.top() - drawn.bottom() < toCellAbove);
    QVERIFY(cell.contains(lines.above));
    // Only the first line below is returned; the second lies one line height further down and has
    // to fit in the cell as well.
    QVERIFY(cell.contains(lines.below.translated(0, line)));
}

void TestResultPage::widerViewKeepsTheFirstRowInSight_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("Flat") << 0;
    QTest::newRow("FlatAndWide") << 2;
}

// As when the window is maximized: the cells flow into more columns, and the row that was at
// the top stays in sight rather than the offset, which now shows rows far above it.
void TestResultPage::widerViewKeepsTheFirstRowInSight()
{
    QFETCH(int, style);
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    host.page.grid().applyStyle(style);
    QStringList files;
    // The files do not exist, as only the layout counts. The number is padded to three digits, so
    // row 7 becomes "007.png", and 600 cells are enough to need scrolling.
    for (int i = 0; i < 600; ++i)
        files << QString("/nowhere/%1.png").arg(i, 3, 10, QChar(u'0'));
    host.results.setFiles(files);
    QListView *view = host.ui.ImageEnMView1;
    const QModelIndex kept = host.results.index(300);
    // A row counts as in sight when any part of it shows, since a new layout need not put it
    // exactly at the top again.
    const auto inSight = [view, &kept] {
        return view->viewport()->rect().intersects(view->visualRect(kept));
    };
    // Counts the cells whose top equals that of row 0, which gives the number of columns. The loop
    // stops at the first cell of the second line, so the list must hold more files than fit in one
    // line.
    const auto perLine = [view, &host] {
        int n = 1;
        const int top = view->visualRect(host.results.index(0)).top();
        while (view->visualRect(host.results.index(n)).top() == top)
            ++n;
        return n;
    };
    // The view lays out its cells with a delay; a scroll range above 0 shows that it has done so,
    // and scrollTo() needs those positions.
    QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
    QCoreApplication::processEvents(); // the resize the scroll bar made is laid out
    view->scrollTo(kept, QAbstractItemView::PositionAtTop);
    QTRY_VERIFY(inSight());
    const int before = perLine();

    host.page.resize(2 * host.page.width(), host.page.height());
    // The column count is checked together with the sight of the row: before the new layout the
    // row is still in sight at its old place, which would prove nothing.
    QTRY_VERIFY(perLine() > before && inSight());
    // The place the view reports for the row and the row it finds at that place must agree again
    // after the cells have moved.
    QCOMPARE(view->indexAt(view->visualRect(kept).center()), kept);
}

// Buttons and wheel step differently: the buttons change the zoom by a tenth of its value, the
// wheel by 10.
void TestResultPage::zoomButtonsAndWheel()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const NamedControls &ui = host.ui;
    ResultGrid &grid = host.page.grid();
    grid.setZoom(100);
    QTest::mouseClick(ui.btnZoomIn, Qt::LeftButton);
    QCOMPARE(grid.zoom(), 110.0);
    QTest::mouseClick(ui.btnZoomOut, Qt::LeftButton);
    // A tenth of 110 is taken off, which gives 99 and not the 100 of the start: zooming out does
    // not undo zooming in exactly.
    QVERIFY(qFuzzyCompare(grid.zoom(), 99.0));
    // The cell side is a whole number that follows the zoom, and the view's grid is wider than the
    // cell by CellGap.
    QCOMPARE(grid.delegate().cellSide(), 129);
    QCOMPARE(ui.ImageEnMView1->gridSize().width(), 129 + CellGap);

    QWidget *viewport = ui.ImageEnMView1->viewport();
    const QPoint centre = viewport->rect().center();
    // An angle of 120 is one notch of an ordinary wheel.
    QWheelEvent up(centre, viewport->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    // 99 and 10 make 109, where a button's step would have given 108.9; the comparison is fine
    // enough to tell them apart.
    QVERIFY(qFuzzyCompare(grid.zoom(), 109.0));
    // With Ctrl held the wheel turns the other way and the zoom stays at 109, so the modifier
    // takes the wheel away from zooming.
    QWheelEvent scroll(centre, viewport->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &scroll);
    QVERIFY(qFuzzyCompare(grid.zoom(), 109.0));

    // Entering the grid gives it the focus, so the wheel zooms without a click first.
    ui.ExportButton1->setFocus();
    // The focus was just given to the export button, so finding it on the grid afterwards can only
    // come from this event.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(ui.ImageEnMView1->hasFocus());
}

// Works through openCurrentFile() and a replaced opener, so no program is started; the opener's
// list shows what the desktop would have been given.
void TestResultPage::doubleClickOpensExistingFilesOnly()
{
    Host host;
    QList<QUrl> opened;
    host.page.grid().setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const QString file = image("a.png", 20, 10);
    const QString missing = m_dir->filePath("missing.png");
    host.results.setFiles({file, missing});
    QListView *view = host.ui.ImageEnMView1;

    host.page.grid().openCurrentFile(); // nothing selected
    // The missing file comes before the existing one, so the empty list checked below covers both
    // cases in which nothing may open: no current file, and a file that is gone.
    view->setCurrentIndex(host.results.index(1));
    host.page.grid().openCurrentFile();
    QVERIFY(opened.isEmpty());
    view->setCurrentIndex(host.results.index(0));
    host.page.grid().openCurrentFile();
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(file)}));
}

// A file no program takes is named in a message instead of nothing happening.
void TestResultPage::fileWithoutProgramIsNamed()
{
    Host host;
    QStringList messages;
    // Setting a handler returns the former one, which the guard puts back. The new one collects
    // the texts, so no message box blocks the test.
    const MessageHandler old =
        SetMessageHandler([&](QWidget *, MessageKind, const QString &text) { messages << text; });
    const auto restore = qScopeGuard([&old] { SetMessageHandler(old); });
    // Answering false plays a desktop without a program for the file. The picture itself exists,
    // so the message comes from this answer and not from a missing file.
    host.page.grid().setOpener([](const QUrl &) { return false; });
    const QString file = image("a.png", 20, 10);
    host.results.setFiles({file});
    host.ui.ImageEnMView1->setCurrentIndex(host.results.index(0));
    host.page.grid().openCurrentFile();
    QCOMPARE(messages, QStringList{"No program is set to open this file:\n" +
                                   QDir::toNativeSeparators(file)});
}

// Return and the Enter key of the number pad are two different keys in Qt, so each is pressed once
// and the file must be opened twice.
void TestResultPage::enterOpensTheCurrentFile()
{
    Host host;
    QList<QUrl> opened;
    host.page.grid().setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    const QString file = image("a.png", 20, 10);
    host.results.setFiles({file});
    QListView *view = host.ui.ImageEnMView1;
    view->setCurrentIndex(host.results.index(0));

    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file)}));
    // Ctrl+Return belongs to START.
    QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
    // The count stays at 2, so the key with Ctrl was not taken as a third opening.
    QCOMPARE(opened.size(), 2);
}

// One file has facts and the other has none: the name is read out for both, the description only
// where something is known.
void TestResultPage::resultsNamedForScreenReaders()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultFacts facts;
    facts.known = true;
    // Sizes are written in steps of 1000, so 1500 bytes are read out as 1.5 kB.
    facts.size = 1500;
    facts.properties = {true, 1920, 1080, 8, 3, 72};
    host.results.setResults({image("first.png", 20, 10), image("second.png", 20, 10)},
                            {facts, ResultFacts()});
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.ui.ImageEnMView1);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // The children are the cells of the view, so the count is asked again until both are there.
    QTRY_COMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), "first.png");
    QCOMPARE(list->child(0)->text(QAccessible::Description), "1920 x 1080, 1.5 kB");
    QCOMPARE(list->child(1)->text(QAccessible::Name), "second.png");
    // Unknown facts leave the description empty instead of reading out zeros as if they were
    // measured.
    QCOMPARE(list->child(1)->text(QAccessible::Description), QString());
}

void TestResultPage::hintsShowNamesAsTheyAre()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    // This file is not written; the hint is made from the path and the facts handed over below.
    const QString path = m_dir->filePath(MarkupName);
    ResultFacts facts;
    facts.known = true;
    facts.size = 1500;
    facts.properties = {true, 1920, 1080, 8, 3, 72};
    host.results.setResults({path}, {facts});
    QListView *view = host.ui.ImageEnMView1;
    // The hint is asked for at the cell's place, so the cell must have been laid out first.
    QTRY_VERIFY(view->visualRect(host.results.index(0)).isValid());
    const QString shown = ShownToolTip(view, host.results.index(0));
    QVERIFY2(shown.startsWith(QFileInfo(path).fileName()), qPrintable(shown));
    // The shown hint must equal the model's text character by character, so nothing in a file name
    // may be taken as formatting on the way to the screen.
    QCOMPARE(shown, host.results.index(0).data(Qt::ToolTipRole).toString());
}

// A file that cannot be decoded must end as Failed and not stay waiting.
void TestResultPage::thumbnailsArriveAndBrokenFilesSayCannotShow()
{
    Host host;
    host.page.grid().loader().setOptions({nullptr, true});
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const QString good = image("good.png", 400, 200);
    const QString broken = m_dir->filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with the signature of a PNG and goes on with plain text, so it is recognised
    // by its first bytes and fails only when it is decoded.
    file.write("\x89PNG\r\n\x1A\nbroken");
    file.close();
    QSignalSpy ready(&host.page.grid().loader(), &ThumbnailLoader::thumbnailReady);
    host.results.setFiles({good, broken});
    // The signal comes for the failed file as well, so two of them mean that both files are
    // settled.
    QTRY_COMPARE(ready.size(), 2);
    const int side = host.page.grid().delegate().pictureSide();
    QPixmap pixmap;
    // The side must be the one the grid works with, as the loader is asked for a file at a given
    // size.
    QCOMPARE(host.page.grid().loader().thumbnail(good, side, &pixmap),
             ThumbnailLoader::State::Ready);
    // 400 x 200 is fitted into a square of 128 with its proportions kept, which gives 128 x 64.
    QCOMPARE(pixmap.size(), QSize(128, 64));
    QCOMPARE(host.page.grid().loader().thumbnail(broken, side, &pixmap),
             ThumbnailLoader::State::Failed);
}

// Seven files through "Width > 1000" and "Landscape": three wide landscapes pass, a small
// picture and two unreadable files fall at the first row, a tall portrait at the second.
SessionOutcome TestResultPage::funnelOutcome()
{
    const QString wide1 = image("wide1.png", 16, 9), small = image("small.png", 4, 3),
                  broken = Write(m_dir->filePath("broken.png"), "\x89PNG\r\n\x1A\nbroken"),
                  wide2 = image("wide2.png", 16, 9), tall = image("tall.png", 2, 3),
                  text = Write(m_dir->filePath("notes.xyz"), "plain words"),
                  wide3 = image("wide3.png", 16, 9);
    // The rows become the sentences "Width larger than 1000 pixels" and "Landscape or square" that
    // the funnel shows.
    const FilterEntry wider = WidthRow(0, 1000), landscape = LandscapePortraitRow(false);
    SessionOutcome outcome;
    outcome.status = SessionOutcome::Status::Finished;
    outcome.survivors = {wide1, wide2, wide3};
    // The facts stand in the same order as the survivors, so both lists must be changed together.
    outcome.facts = {ImageFacts(wide1, 1600, 900), ImageFacts(wide2, 1920, 1080),
                     ImageFacts(wide3, 2000, 1000)};
    // Each step holds its row, the files that reached it and the files it kept. What one step
    // keeps reaches the next: 7 become 4, and 4 become 3.
    outcome.funnel = {{wider, 7, 4}, {landscape, 4, 3}};
    // Each entry names the row at which the file fell, counted from 0, while the funnel's lines
    // count rows from 1. Three entries with 0 and one with 1 match the steps above (7 - 4 and 4 -
    // 3), and the order is that of the input.
    outcome.dropped = {{small, 0, ImageFacts(small, 400, 300)},
                       {broken, 0, UnreadableFacts(broken, Unreadable::Damaged)},
                       {tall, 1, ImageFacts(tall, 1200, 1800)},
                       {text, 0, UnreadableFacts(text, Unreadable::UnknownFormat)}};
    return outcome;
}

// Follows the funnel through its states: before the first search, while one runs, finished,
// started again from another line, stopped and failed.
void TestResultPage::funnelCountsEachRowAndTheUnreadable()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    QListView *funnel = FunnelOf(host.page);
    QVERIFY(funnel);
    QCOMPARE(funnel->model()->rowCount(), 1);
    QCOMPARE(LineOf(funnel, 0), "No search yet: press START (Ctrl+Return).");

    host.page.showSearchStarted();
    // While a search runs the funnel is empty, so no line of an earlier result can be chosen.
    QCOMPARE(funnel->model()->rowCount(), 0);
    host.page.showSearchEnded(funnelOutcome());
    // One line for the result, one for each of the two rows and one for the unreadable files.
    QCOMPARE(funnel->model()->rowCount(), 4);
    QCOMPARE(LineOf(funnel, 0), "Files in the result: 3");
    QVERIFY2(LineOf(funnel, 1).startsWith("1. "), qPrintable(LineOf(funnel, 1)));
    QVERIFY(LineOf(funnel, 1).endsWith("\n4 of 7 kept"));
    QVERIFY2(LineOf(funnel, 2).startsWith("2. "), qPrintable(LineOf(funnel, 2)));
    QVERIFY(LineOf(funnel, 2).endsWith("\n3 of 4 kept"));
    // The unreadable files are also among the three dropped by row 1, so the lines overlap and
    // their numbers do not add up to the seven files.
    QCOMPARE(LineOf(funnel, 3), "Could not be read: 2");
    QCOMPARE(funnel->currentIndex().row(), 0);
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"wide1.png", "wide2.png", "wide3.png"}));
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 3");

    // A new search starts from its result, whatever line the last one showed.
    Choose(funnel, 1);
    QCOMPARE(host.results.rowCount(), 3);
    host.page.showSearchStarted();
    QCOMPARE(funnel->model()->rowCount(), 0);
    QCOMPARE(host.results.rowCount(), 0);
    host.page.showSearchEnded(funnelOutcome());
    // Row 1 dropped three files, as many as the result holds, so the row count alone could not
    // tell the two lines apart; the current line and the label do.
    QCOMPARE(funnel->currentIndex().row(), 0);
    QCOMPARE(host.results.rowCount(), 3);
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 3");

    // A stopped search has no funnel but a line saying how far it got, its numbers written as
    // the interface language writes them; a failed one has nothing.
    host.page.showSearchStarted();
    SessionOutcome stopped;
    stopped.status = SessionOutcome::Status::Stopped;
    // These two numbers are used only in the sentence for a stopped search; both are above 999, so
    // they show the separator between thousands.
    stopped.stoppedAfter = 3000;
    stopped.stoppedOf = 20000;
    host.page.showSearchEnded(stopped);
    QCOMPARE(funnel->model()->rowCount(), 1);
    QCOMPARE(LineOf(funnel, 0), "Stopped after 3,000 of 20,000 files.");
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 0");
    // The guard is made before the locale is changed, so English comes back for the later tests
    // even if a check below fails.
    const auto english = qScopeGuard([] { SetMessageLocale(QLocale(QLocale::English)); });
    SetMessageLocale(QLocale(QLocale::German));
    // Writing the line anew needs the numbers and not the old text: 3,000 has to become 3.000.
    host.page.retranslateCount();
    QCOMPARE(LineOf(funnel, 0), "Stopped after 3.000 of 20.000 files.");

    host.page.showSearchStarted();
    SessionOutcome failed;
    failed.status = SessionOutcome::Status::Failed;
    host.page.showSearchEnded(failed);
    QCOMPARE(funnel->model()->rowCount(), 0);
}

// A size row reads no properties, so a file it keeps may turn out unreadable only when the
// result's facts are read: it is still one of the files that could not be read.
void TestResultPage::unreadableSurvivorsAreOnTheUnreadableLine()
{
    const QString broken = Write(m_dir->filePath("broken.png"), "\x89PNG\r\n\x1A\nbroken"),
                  wide = image("wide.png", 16, 9),
                  text = Write(m_dir->filePath("notes.xyz"), "plain words");
    SessionOutcome outcome;
    outcome.status = SessionOutcome::Status::Finished;
    // The damaged file is a survivor here, unlike in funnelOutcome(), while the text file was
    // dropped by the size row.
    outcome.survivors = {broken, wide};
    outcome.facts = {UnreadableFacts(broken, Unreadable::Damaged), ImageFacts(wide, 1600, 900)};
    outcome.funnel = {{FileSizeRow(1, 1000), 3, 2}};
    outcome.dropped = {{text, 0, UnreadableFacts(text, Unreadable::UnknownFormat)}};
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    host.page.showSearchEnded(outcome);
    QListView *funnel = FunnelOf(host.page);
    QCOMPARE(funnel->model()->rowCount(), 3);
    // One unreadable file comes from the survivors and one from the dropped files, so the line has
    // to gather from both lists.
    QCOMPARE(LineOf(funnel, 2), "Could not be read: 2");
    Choose(funnel, 2);
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"broken.png", "notes.xyz"}));
}

void TestResultPage::choosingALineShowsItsFiles_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("heading");
    QTest::newRow("first row") << 1 << QStringList{"small.png", "broken.png", "notes.xyz"}
                               << "Files dropped by row 1: 3"
                               << "1. Width larger than 1000 pixels, 4 of 7 kept";
    QTest::newRow("second row") << 2 << QStringList{"tall.png"} << "Files dropped by row 2: 1"
                                << "2. Landscape or square, 3 of 4 kept";
    QTest::newRow("unreadable") << 3 << QStringList{"broken.png", "notes.xyz"}
                                << "Files that could not be read: 2"
                                << "Could not be read: 2";
}

void TestResultPage::choosingALineShowsItsFiles()
{
    QFETCH(int, line);
    QFETCH(QStringList, files);
    QFETCH(QString, count);
    QFETCH(QString, heading);
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    QListView *funnel = FunnelOf(host.page);
    host.page.showSearchEnded(funnelOutcome());
    QCOMPARE(host.ui.LabelParsRes->text(), "Search result.");

    Choose(funnel, line);
    QCOMPARE(NamesOf(host.results.files()), files);
    QCOMPARE(host.ui.LabelFilesResult->text(), count);
    QCOMPARE(host.ui.LabelParsRes->text(), heading);
    // The files that could not be read say why, in their caption and in their hint.
    const std::map<QString, Unreadable> why = {{"broken.png", Unreadable::Damaged},
                                               {"notes.xyz", Unreadable::UnknownFormat}};
    for (int row = 0; row < host.results.rowCount(); ++row) {
        // small.png and tall.png were dropped for their dimensions, so they have no reason to show
        // and are passed over.
        const auto reason = why.find(files[row]);
        if (reason == why.end())
            continue;
        const QString text = UnreadableText(reason->second);
        const QModelIndex index = host.results.index(row);
        // The same reason must appear in three places: it replaces the dimensions in the caption,
        // begins the text for screen readers and ends a sentence in the hint.
        QCOMPARE(CellTextOf(CellText::Dimensions, files[row], host.results.factsAt(row)), text);
        QVERIFY(index.data(Qt::AccessibleDescriptionRole).toString().startsWith(text));
        QVERIFY(
            index.data(Qt::ToolTipRole).toString().contains("The image cannot be read: " + text));
    }

    // The first line is the way back to the result; the keys choose as the mouse does.
    funnel->setFocus();
    QTest::keyClick(funnel, Qt::Key_Home);
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"wide1.png", "wide2.png", "wide3.png"}));
    // Moving the current line with the keys is enough to change the list; no Enter is needed.
    QTest::keyClick(funnel, Qt::Key_Down);
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files dropped by row 1: 3");
    Choose(funnel, 0);
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"wide1.png", "wide2.png", "wide3.png"}));
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 3");
    QCOMPARE(host.ui.LabelParsRes->text(), "Search result.");
    // The facts must come back with the survivors, not just their names.
    QVERIFY(host.results.factsAt(2).properties.valid);
}

// Save and move take the files of the chosen line; moved files leave every line they were on.
void TestResultPage::exportActsOnTheChosenLine()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    QListView *funnel = FunnelOf(host.page);
    const SessionOutcome outcome = funnelOutcome();
    host.page.showSearchEnded(outcome);
    QAction *save =
        host.page.exporter().ExportPopupMenu1()->findChild<QAction *>("Savelisttofile1");
    QAction *move =
        host.page.exporter().ExportPopupMenu1()->findChild<QAction *>("MovefilestoFolder1");

    Choose(funnel, 1);
    const QString list = m_dir->filePath("dropped.txt");
    FakeFilePicker picker;
    // The picker answers the file dialog with this path, so no dialog waits for the user.
    picker.answer({list});
    save->trigger();
    // The third dropped file is left out because it fell at row 2; the others keep the order they
    // have in the outcome.
    const QStringList firstRow = {outcome.dropped[0].path, outcome.dropped[1].path,
                                  outcome.dropped[3].path};
    // Every path ends with CR LF, the last one included.
    QCOMPARE(Read(list), (firstRow.join("\r\n") + "\r\n").toUtf8());

    Choose(funnel, 3);
    QCOMPARE(host.ui.LabelParsRes->text(), "Could not be read: 2");
    const QString dst = m_dir->filePath("dst");
    QVERIFY(QDir().mkpath(dst));
    // The chooser leaves the folder in the settings and returns true, as when a user accepts; the
    // question below shows that the exporter takes the folder from there.
    host.page.exporter().setFolderChooser([&](const QString &) {
        host.settings.CopyFolder = dst;
        return true;
    });
    // The question names the count and the folder, and Enter would answer No.
    QString question;
    // The last argument is the answer that Enter would give. Yes is returned only when that is No;
    // with any other default the move is declined and the wait below fails.
    const QuestionHandler old = SetQuestionHandler(
        [&](QWidget *, const QString &, const QString &text, MyMessageResult no) {
            question = text;
            return no == mrNo ? mrYes : mrNo;
        });
    const auto restore = qScopeGuard([&] { SetQuestionHandler(old); });
    QSignalSpy finished(&host.page.exporter(), &ResultExport::exportFinished);
    move->trigger();
    QCOMPARE(question,
             "Are you sure you want to move these files to selected folder?\n2 files to " +
                 QDir::toNativeSeparators(dst));
    // The files move while the event loop runs, so the funnel is locked when trigger() returns:
    // another line chosen now would change the list being moved.
    QVERIFY(!funnel->isEnabled());
    QVERIFY(finished.wait(10000));
    QVERIFY(funnel->isEnabled());
    QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"broken.png", "notes.xyz"}));
    QCOMPARE(host.results.rowCount(), 0);
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files that could not be read: 0");
    // The line stays with a count of 0, so the numbers of the other lines do not shift.
    QCOMPARE(LineOf(funnel, 3), "Could not be read: 0");

    Choose(funnel, 1);
    // Three files fell at row 1; two of them were moved through another line and must be gone here
    // as well.
    QCOMPARE(NamesOf(host.results.files()), QStringList{"small.png"});
    Choose(funnel, 0);
    QCOMPARE(host.results.rowCount(), 3);
}

// Every line has the height its text needs when wrapped at the width it is painted at, however
// many lines there are: a sentence that wraps once more must not push its count out of sight.
void TestResultPage::wrappedLinesHaveRoomForTheirCount()
{
    SessionOutcome outcome;
    outcome.status = SessionOutcome::Status::Finished;
    // The kind of row and its numbers change with each step, so the sentences differ in length and
    // wrap at different places. The 60 steps need a scroll bar, which narrows the lines and makes
    // them wrap anew.
    for (int i = 0; i < 60; ++i) {
        const FilterEntry row = i % 2 ? WidthHeightRow(i % 3, 600 + 37 * i, 480 + i)
                                      : AspectRatioRow(i % 3, 16 + i, 9, i);
        outcome.funnel << FunnelStep{row, 1000 - i, 999 - i};
    }
    Host host;
    host.page.resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    host.page.showSearchEnded(outcome);
    QListView *funnel = FunnelOf(host.page);
    // A paint runs the layout the view has put off: once for the lines, once more for the
    // scroll bar that their height brought.
    funnel->viewport()->repaint();
    QVERIFY(funnel->verticalScrollBar()->isVisible());
    funnel->viewport()->repaint();
    // A plain delegate measures the text independently of the list, so heights the list worked out
    // for another width are found out.
    const QStyledItemDelegate measure;
    for (int line = 0; line < funnel->model()->rowCount(); ++line) {
        const QModelIndex index = funnel->model()->index(line, 0);
        QStyleOptionViewItem painted;
        painted.initFrom(funnel->viewport());
        painted.font = funnel->font();
        // Without this feature the text would be measured without wrapping, and a line that is too
        // low could pass.
        painted.features = QStyleOptionViewItem::WrapText;
        painted.rect = funnel->visualRect(index);
        // The width QListView paints a line at, whatever width it measured it at.
        painted.rect.setWidth(funnel->viewport()->width() - 2 * funnel->spacing());
        QVERIFY2(measure.sizeHint(painted, index).height() <= painted.rect.height(),
                 qPrintable(LineOf(funnel, line)));
    }
}

// The stored order applies to the next search's result; a new one is stored, moves the
// cells without making their thumbnails again, and keeps the current file current.
void TestResultPage::sortIsRememberedAndKeepsThumbnailsAndCurrentFile()
{
    AppSettings stored;
    // The key is stored as a number, so the order of SortKey's values must stay as it is for saved
    // settings to keep their meaning.
    stored.SortBy = int(SortKey::Width);
    stored.SortDescending = true;
    Host host(stored);
    host.page.grid().loader().setOptions({nullptr, true});
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultSortMenu &sort = host.page.sortMenu();
    // The menu must show the stored order at once, before there is any result to sort.
    QVERIFY(sort.keyAction(SortKey::Width)->isChecked() && sort.descendingAction()->isChecked());
    auto *button = host.ui.named<QAbstractButton>("SortButton1");
    QCOMPARE(button->accessibleName(), "Sort");
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(sort.menu()->isVisible());
    // The menu opens at the button's left edge, 2 pixels below it.
    QCOMPARE(sort.menu()->pos(), button->mapToGlobal(QPoint(0, button->height() + 2)));
    sort.menu()->close();

    // The widths are 100, 300 and 200, so by descending width the files come as a, b, c: neither
    // their list order nor one that an ignored setting would give.
    const QStringList files = {image("c.png", 100, 50), image("a.png", 300, 20),
                               image("b.png", 200, 100)};
    QSignalSpy ready(&host.page.grid().loader(), &ThumbnailLoader::thumbnailReady);
    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    session.start(files, [](int row) -> std::optional<FilterEntry> {
        return row == 0 ? std::optional(WiderThan50) : std::nullopt;
    });
    QVERIFY(ended.wait(10000));
    host.page.showSearchEnded(ended.at(0).at(0).value<SessionOutcome>());
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"a.png", "b.png", "c.png"}));
    QTRY_COMPARE(ready.size(), 3);

    QListView *view = host.ui.ImageEnMView1;
    // Row 2 is c.png, the first file of the input, which is why the current path is compared with
    // files[0] further down.
    view->setCurrentIndex(host.results.index(2));
    // Choosing another key keeps the direction, so by name the files first come as c, b, a.
    sort.keyAction(SortKey::Name)->trigger();
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"c.png", "b.png", "a.png"}));
    sort.descendingAction()->trigger();
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"a.png", "b.png", "c.png"}));
    QCOMPARE(host.settings.SortBy, int(SortKey::Name));
    QVERIFY(!host.settings.SortDescending);
    QCOMPARE(view->currentIndex().data(ResultListModel::PathRole), files[0]);
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 3");
    QPixmap pixmap;
    const int side = host.page.grid().delegate().pictureSide();
    // Asked without waiting right after the moves: Ready means that the thumbnails were kept.
    for (const QString &file : files)
        QCOMPARE(host.page.grid().loader().thumbnail(file, side, &pixmap),
                 ThumbnailLoader::State::Ready);

    // The order of the search comes back, c, a, b, although the files were sorted three times. It
    // has no direction, so Descending is switched off.
    sort.keyAction(SortKey::ListOrder)->trigger();
    QCOMPARE(NamesOf(host.results.files()), (QStringList{"c.png", "a.png", "b.png"}));
    QVERIFY(!sort.descendingAction()->isEnabled());
    QCOMPARE(host.settings.SortBy, 0);
}

// Builds the main function with a QApplication, which widgets need. The class is complete at this
// point, so the tests defined further down run as well.
QTEST_MAIN(TestResultPage)
// A right click on a selected file keeps the selection; on another file it takes that file
// alone; Copy Path puts their paths on the clipboard; Copy Selected copies exactly them.
void TestResultPage::contextMenuActsOnTheSelectionOrTheFileUnderIt()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << image(QStringLiteral("%1.png").arg(i), 8, 8);
    host.results.setFiles(files);
    QListView *view = host.ui.ImageEnMView1;
    QItemSelectionModel *selection = view->selectionModel();
    // Selecting this way leaves the current file alone, so a current row of 2 further down can
    // only come from the right click.
    for (int row : {0, 2, 3})
        selection->select(host.results.index(row), QItemSelectionModel::Select);

    QMenu *menu = RightClick(view, 2);
    QVERIFY(menu && menu->isVisible());
    QStringList names;
    for (QAction *action : menu->actions()) {
        // Separators have no name to compare and are left out; the names fix both the choice and
        // the order of the items.
        if (!action->isSeparator())
            names << action->objectName();
    }
    QCOMPARE(names, (QStringList{"Open1", "OpenFolder1", "CopyPath1", "CopySelected1",
                                 "MoveSelected1", "MoveToTrash1", "SelectAll1"}));
    menu->close();
    QCOMPARE(host.page.actions().selectedFiles(), (QStringList{files[0], files[2], files[3]}));
    QCOMPARE(view->currentIndex().row(), 2);

    const QString dst = m_dir->filePath("dst");
    // The folder is made only here, when the exporter asks for it, and mkpath() gives the answer.
    host.page.exporter().setFolderChooser([&](const QString &) {
        host.settings.CopyFolder = dst;
        return QDir().mkpath(dst);
    });
    QSignalSpy finished(&host.page.exporter(), &ResultExport::exportFinished);
    menu->findChild<QAction *>("CopySelected1")->trigger();
    QVERIFY(finished.wait(10000));
    QCOMPARE(QDir(dst).entryList(QDir::Files), (QStringList{"0.png", "2.png", "3.png"}));

    RightClick(view, 1)->close();
    QCOMPARE(host.page.actions().selectedFiles(), QStringList{files[1]});
    // The key goes to the window's shortcuts, which need an active window and the focus on the
    // grid; the menu may have taken both.
    view->activateWindow();
    view->setFocus();
    QTRY_VERIFY(view->hasFocus());
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QDir::toNativeSeparators(files[1]));

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    menu->findChild<QAction *>("CopyPath1")->trigger();
    // Five parts for five files mean one path to a line and no newline after the last.
    QCOMPARE(QGuiApplication::clipboard()->text().split(u'\n').size(), 5);

    // Opening the folder hands the desktop the file's folder.
    QList<QUrl> opened;
    host.page.grid().setOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    RightClick(view, 4)->findChild<QAction *>("OpenFolder1")->trigger();
    menu->close();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir->path())});

    // During a search nothing may act on the files being replaced.
    host.page.showSearchStarted();
    // Starting a search empties the list, so files are put back to have something to click on.
    host.results.setFiles(files);
    RightClick(view, 0);
    // Moving to the trash would change the list under a running search; copying paths and
    // selecting change no file and stay possible.
    QVERIFY(!menu->findChild<QAction *>("MoveToTrash1")->isEnabled());
    QVERIFY(menu->findChild<QAction *>("CopyPath1")->isEnabled());
    QVERIFY(menu->findChild<QAction *>("SelectAll1")->isEnabled());
    menu->close();
    // Its keys work again once the search has ended.
    QVERIFY(menu->findChild<QAction *>("MoveToTrash1")->isEnabled());
}

void TestResultPage::moveToTrashAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("byKey"); ///< the Delete key, else the menu item
    QTest::newRow("Delete, Yes") << true << true;
    QTest::newRow("menu, Yes") << true << false;
    QTest::newRow("Delete, No") << false << true;
}

// After a question (No by default) the chosen files go to the desktop's trash and leave the
// result; answered No, nothing moves.
void TestResultPage::moveToTrashAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(bool, byKey);
    // On Linux the trash lies below XDG_DATA_HOME. With the variable set to the test's folder the
    // files go there, and the user's own trash is left alone.
    const QString data = m_dir->filePath("data");
    QVERIFY(QDir().mkpath(data));
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.toLocal8Bit());
    QString question;
    // Starts as Yes, so the check for No below passes only if the question was really asked with
    // that default.
    MyMessageResult defaultAnswer = mrYes;
    const QuestionHandler oldQuestions = SetQuestionHandler(
        [&](QWidget *, const QString &, const QString &text, MyMessageResult answer) {
            question = text;
            defaultAnswer = answer;
            return yes ? mrYes : mrNo;
        });
    const auto restore = qScopeGuard([&] {
        qputenv("XDG_DATA_HOME", oldData);
        SetQuestionHandler(oldQuestions);
    });
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const QStringList files = {image("a.png", 8, 8), image("b.png", 8, 8), image("c.png", 8, 8)};
    host.results.setFiles(files);
    QSignalSpy trashed(&host.page, &ResultPage::filesTrashed);
    QListView *view = host.ui.ImageEnMView1;
    view->setFocus();
    // Rows 0 and 2 leave an unselected file between them, which must survive the removal.
    view->selectionModel()->select(host.results.index(0), QItemSelectionModel::Select);
    view->selectionModel()->select(host.results.index(2), QItemSelectionModel::Select);
    if (byKey)
        QTest::keyClick(view, Qt::Key_Delete);
    else
        view->window()->findChild<QAction *>("MoveToTrash1")->trigger();

    QCOMPARE(question, "Move these files to the trash?\n2 files");
    QCOMPARE(defaultAnswer, mrNo);
    // The trash keeps the files themselves in "files", so this listing shows exactly what was
    // moved.
    const QStringList inTrash = QDir(data + "/Trash/files").entryList(QDir::Files);
    if (!yes) {
        QVERIFY(inTrash.isEmpty());
        QCOMPARE(host.results.files(), files);
        QCOMPARE(trashed.size(), 0);
        return;
    }
    QCOMPARE(inTrash, (QStringList{"a.png", "c.png"}));
    QVERIFY(!QFileInfo::exists(files[0]) && QFileInfo::exists(files[1]));
    QCOMPARE(host.results.files(), QStringList{files[1]});
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 1");
    // The signal comes once for the whole selection, with all its paths, and not once for each
    // file.
    QCOMPARE(trashed.size(), 1);
    QCOMPARE(trashed.at(0).at(0).toStringList(), (QStringList{files[0], files[2]}));
}

// Dragged out, the selected thumbnails are their files' URIs, offered for copying only.
void TestResultPage::dragCarriesTheFilesAsUris()
{
    Host host;
    // The files need not exist; the space in the first name is there for the encoding checked at
    // the end.
    const QStringList files = {"/p/a b.png", "/p/c.png"};
    host.results.setFiles(files);
    QListView *view = host.ui.ImageEnMView1;
    QVERIFY(view->dragEnabled());
    QVERIFY(host.results.flags(host.results.index(0)) & Qt::ItemIsDragEnabled);
    // Without a move action a drop target cannot ask for the files to be moved, so dragging leaves
    // the result true.
    QCOMPARE(host.results.supportedDragActions() & Qt::MoveAction, Qt::DropActions{});
    // mimeData() returns a new object that belongs to the caller. The rows are given in reverse,
    // but the URIs must come in list order.
    const std::unique_ptr<QMimeData> mime(
        host.results.mimeData({host.results.index(1), host.results.index(0)}));
    QVERIFY(mime->hasFormat("text/uri-list"));
    QCOMPARE(mime->urls(),
             (QList<QUrl>{QUrl::fromLocalFile(files[0]), QUrl::fromLocalFile(files[1])}));
    // In a URI the space becomes %20, and each line ends with CR LF as the format asks.
    QCOMPARE(QString::fromLatin1(mime->data("text/uri-list")),
             QStringLiteral("file:///p/a%20b.png\r\nfile:///p/c.png\r\n"));
}

// In the line style a header names the columns; a click sorts by the column, a second click
// turns the direction, and the arrow and the Sort menu show the order.
void TestResultPage::columnsHeaderSortsByItsColumns()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    QHeaderView *header = host.page.columnsHeader().header();
    QVERIFY(!header->isVisible());
    // Style 3 is the one with lines; style 0 at the end has to hide the header again.
    host.page.grid().applyStyle(3);
    QVERIFY(header->isVisible());
    // A line of captions over the grid, which keeps the room.
    QTRY_COMPARE(header->height(), header->sizeHint().height());
    QVERIFY(host.ui.ImageEnMView1->height() > 5 * header->height());
    QCOMPARE(header->model()->headerData(1, Qt::Horizontal).toString(), "Name");
    QCOMPARE(header->model()->headerData(2, Qt::Horizontal).toString(), "Date");

    // Section positions are counted in the header's viewport, where the click is sent. Five pixels
    // in from the left edge is inside the section, though it must stay clear of the border that
    // resizes it.
    const auto click = [header](int section) {
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    click(1);
    QCOMPARE(host.results.order(), (ResultOrder{SortKey::Name, false}));
    QCOMPARE(header->sortIndicatorSection(), 1);
    click(1);
    QCOMPARE(host.results.order(), (ResultOrder{SortKey::Name, true}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(host.page.sortMenu().descendingAction()->isChecked());
    click(3);
    // A newly clicked column starts ascending although the last one was descending; in the Sort
    // menu, by contrast, a new key keeps the direction.
    QCOMPARE(host.results.order(), (ResultOrder{SortKey::Pixels, false}));
    QCOMPARE(host.settings.SortBy, int(SortKey::Pixels));

    // The Sort menu moves the arrow too; list order shows none.
    host.page.sortMenu().keyAction(SortKey::Date)->trigger();
    QCOMPARE(header->sortIndicatorSection(), 2);
    host.page.sortMenu().keyAction(SortKey::ListOrder)->trigger();
    // A section of -1 means that no column has the arrow, as list order belongs to none of them.
    QCOMPARE(header->sortIndicatorSection(), -1);

    host.page.grid().applyStyle(0);
    QVERIFY(!header->isVisible());
}

#include "tst_resultpage.moc"
