// The result page: the survivors of a search session with their facts, STOP, the display
// styles, zoom, opening a file, thumbnails and the names a screen reader gets.
#include "appsettings.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "resultdelegate.h"
#include "resultgrid.h"
#include "resultlistmodel.h"
#include "resultpage.h"
#include "resultsortmenu.h"
#include "searchsession.h"
#include "testimage.h"
#include "thumbnailloader.h"

#include <QAccessible>
#include <QListView>
#include <QMenu>
#include <QtTest>

using namespace quarrow;

namespace {

const FilterEntry WiderThan150{"Width", "Width1Cond=0;WidthCond=150;"};
const FilterEntry WiderThan50{"Width", "Width1Cond=0;WidthCond=50;"};

// The file names of @p results in the order shown.
QStringList ShownNames(const ResultListModel &results)
{
    QStringList names;
    for (const QString &file : results.files())
        names << QFileInfo(file).fileName();
    return names;
}

// The page in a window of its own, with the models and settings the main window owns.
struct Host
{
    AppSettings settings;
    ResultListModel results;
    ResultPage page{results, settings};
    NamedControls ui{page};

    explicit Host(const AppSettings &stored = {}) : settings(stored)
    {
        page.resize(800, 600);
        page.show();
    }
};

} // namespace

class TestResultPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void showsASessionsSurvivorsAndStop();
    void choosingAStyleAppliesItsZoomAgain();
    void zoomButtonsAndWheel();
    void doubleClickOpensExistingFilesOnly();
    void fileWithoutProgramIsNamed();
    void enterOpensTheCurrentFile();
    void resultsNamedForScreenReaders();
    void thumbnailsArriveAndBrokenFilesSayCannotShow();
    void sortIsRememberedAndKeepsThumbnailsAndCurrentFile();

private:
    QString image(const QString &name, int width, int height);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestResultPage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
}

QString TestResultPage::image(const QString &name, int width, int height)
{
    return WriteTestImage(m_dir->filePath(name), width, height);
}

void TestResultPage::showsASessionsSurvivorsAndStop()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const QStringList files = {image("narrow.png", 100, 50), image("wide.png", 200, 100)};
    host.results.setFiles({"/old/result.png"});
    host.page.showSearchStarted();
    QVERIFY(host.results.files().isEmpty());
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 0");
    QVERIFY(host.ui.StopBtn->isVisible() && host.ui.StopBtn->isEnabled());

    SearchSession session;
    QSignalSpy ended(&session, &SearchSession::ended);
    session.start(files, [](int row) -> std::optional<FilterEntry> {
        return row == 0 ? std::optional(WiderThan150) : std::nullopt;
    });
    QVERIFY(ended.wait(10000));
    host.page.showSearchEnded(ended.at(0).at(0).value<SessionOutcome>());
    QCOMPARE(host.results.files(), QStringList({files[1]}));
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 1");
    QVERIFY(!host.ui.StopBtn->isVisible());
    const ResultFacts facts = host.results.factsAt(0);
    QVERIFY(facts.known && facts.properties.valid);
    QCOMPARE(facts.properties.width, 200);
    QCOMPARE(facts.size, QFileInfo(files[1]).size());
    QVERIFY(
        host.results.index(0).data(Qt::ToolTipRole).toString().contains("Dimensions: 200 x 100"));

    // STOP hides itself at once and asks for the stop; a stopped search shows nothing.
    host.page.showSearchStarted();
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

void TestResultPage::choosingAStyleAppliesItsZoomAgain()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultGrid &grid = host.page.grid();
    QAction *columns = grid.styleActions().at(2);
    QCOMPARE(columns->objectName(), "Columns1");
    columns->trigger();
    const double own = grid.zoom();
    QCOMPARE(host.settings.DisplayStyle, 3);
    QTest::mouseClick(host.ui.btnZoomIn, Qt::LeftButton);
    QVERIFY(grid.zoom() > own);
    columns->trigger();
    QCOMPARE(grid.zoom(), own);
    QCOMPARE(grid.delegate().style().number, 3);
}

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
    QVERIFY(qFuzzyCompare(grid.zoom(), 99.0));
    QCOMPARE(grid.delegate().cellSide(), 129);
    QCOMPARE(ui.ImageEnMView1->gridSize().width(), 129 + CellGap);

    QWidget *viewport = ui.ImageEnMView1->viewport();
    const QPoint centre = viewport->rect().center();
    QWheelEvent up(centre, viewport->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    QVERIFY(qFuzzyCompare(grid.zoom(), 109.0));
    QWheelEvent scroll(centre, viewport->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &scroll);
    QVERIFY(qFuzzyCompare(grid.zoom(), 109.0));

    // Entering the grid gives it the focus, so the wheel zooms without a click first.
    ui.ExportButton1->setFocus();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(viewport, &enter);
    QVERIFY(ui.ImageEnMView1->hasFocus());
}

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
    const MessageHandler old =
        SetMessageHandler([&](QWidget *, MessageKind, const QString &text) { messages << text; });
    const auto restore = qScopeGuard([&old] { SetMessageHandler(old); });
    host.page.grid().setOpener([](const QUrl &) { return false; });
    const QString file = image("a.png", 20, 10);
    host.results.setFiles({file});
    host.ui.ImageEnMView1->setCurrentIndex(host.results.index(0));
    host.page.grid().openCurrentFile();
    QCOMPARE(messages, QStringList{"No program is set to open this file:\n" +
                                   QDir::toNativeSeparators(file)});
}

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
    QCOMPARE(opened.size(), 2);
}

void TestResultPage::resultsNamedForScreenReaders()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultFacts facts;
    facts.known = true;
    facts.size = 1500;
    facts.properties = {true, 1920, 1080, 8, 3, 72};
    host.results.setResults({image("first.png", 20, 10), image("second.png", 20, 10)},
                            {facts, ResultFacts()});
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(host.ui.ImageEnMView1);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QTRY_COMPARE(list->childCount(), 2);
    QCOMPARE(list->child(0)->text(QAccessible::Name), "first.png");
    QCOMPARE(list->child(0)->text(QAccessible::Description), "1920 x 1080, 1.5 kB");
    QCOMPARE(list->child(1)->text(QAccessible::Name), "second.png");
    QCOMPARE(list->child(1)->text(QAccessible::Description), QString());
}

void TestResultPage::thumbnailsArriveAndBrokenFilesSayCannotShow()
{
    Host host;
    host.page.grid().loader().setOptions({nullptr, true});
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    const QString good = image("good.png", 400, 200);
    const QString broken = m_dir->filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1A\nbroken");
    file.close();
    QSignalSpy ready(&host.page.grid().loader(), &ThumbnailLoader::thumbnailReady);
    host.results.setFiles({good, broken});
    QTRY_COMPARE(ready.size(), 2);
    const int side = host.page.grid().delegate().pictureSide();
    QPixmap pixmap;
    QCOMPARE(host.page.grid().loader().thumbnail(good, side, &pixmap),
             ThumbnailLoader::State::Ready);
    QCOMPARE(pixmap.size(), QSize(128, 64));
    QCOMPARE(host.page.grid().loader().thumbnail(broken, side, &pixmap),
             ThumbnailLoader::State::Failed);
}

// The stored order applies to the next search's result; a new one is stored, moves the
// cells without making their thumbnails again, and keeps the current file current.
void TestResultPage::sortIsRememberedAndKeepsThumbnailsAndCurrentFile()
{
    AppSettings stored;
    stored.SortBy = int(SortKey::Width);
    stored.SortDescending = true;
    Host host(stored);
    host.page.grid().loader().setOptions({nullptr, true});
    QVERIFY(QTest::qWaitForWindowExposed(&host.page));
    ResultSortMenu &sort = host.page.sortMenu();
    QVERIFY(sort.keyAction(SortKey::Width)->isChecked() && sort.descendingAction()->isChecked());
    auto *button = host.ui.named<QAbstractButton>("SortButton1");
    QCOMPARE(button->accessibleName(), "Sort");
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(sort.menu()->isVisible());
    QCOMPARE(sort.menu()->pos(), button->mapToGlobal(QPoint(0, button->height() + 2)));
    sort.menu()->close();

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
    QCOMPARE(ShownNames(host.results), (QStringList{"a.png", "b.png", "c.png"}));
    QTRY_COMPARE(ready.size(), 3);

    QListView *view = host.ui.ImageEnMView1;
    view->setCurrentIndex(host.results.index(2));
    sort.keyAction(SortKey::Name)->trigger();
    QCOMPARE(ShownNames(host.results), (QStringList{"c.png", "b.png", "a.png"}));
    sort.descendingAction()->trigger();
    QCOMPARE(ShownNames(host.results), (QStringList{"a.png", "b.png", "c.png"}));
    QCOMPARE(host.settings.SortBy, int(SortKey::Name));
    QVERIFY(!host.settings.SortDescending);
    QCOMPARE(view->currentIndex().data(ResultListModel::PathRole), files[0]);
    QCOMPARE(host.ui.LabelFilesResult->text(), "Files: 3");
    QPixmap pixmap;
    const int side = host.page.grid().delegate().pictureSide();
    for (const QString &file : files)
        QCOMPARE(host.page.grid().loader().thumbnail(file, side, &pixmap),
                 ThumbnailLoader::State::Ready);

    sort.keyAction(SortKey::ListOrder)->trigger();
    QCOMPARE(ShownNames(host.results), (QStringList{"c.png", "a.png", "b.png"}));
    QVERIFY(!sort.descendingAction()->isEnabled());
    QCOMPARE(host.settings.SortBy, 0);
}

QTEST_MAIN(TestResultPage)
#include "tst_resultpage.moc"
