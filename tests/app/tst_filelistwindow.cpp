/*
 * Drives the real main window by start arguments, simulated drops and a key press, then checks the
 * file list, the labels and the focus. All tests share one tree of files made by initTestCase(),
 * while each builds its own window. Folders are walked asynchronously, so a test sets up its
 * signal spy before the walk can finish and then waits for scanFinished; the closing test holds
 * the walk instead.
 */
#include "filelistmodel.h"
#include "filespage.h"
#include "heldwalk.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "testfiles.h"
#include "tquarrow_form1.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace quarrow;

namespace {

// Sends a drag-enter and then a drop of the URLs to the centre of the target, as a real drag
// would. sendEvent() returns after delivery, so the mime data may live on the stack. A failed
// check leaves only this helper; the calling test runs on, already marked as failed.
void Drop(QWidget *target, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

// The file list page inside the real main window.
class TestFileListWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void commandLineFillsList();
    void dropOnResultPageAddsFiles();
    void closeDuringWalkStopsIt();
    void longPathKeepsWindowSize();
    void tabLeavesTheList();

private:
    QTemporaryDir m_dir;
    QString m_root;
    QStringList m_messages;
};

void TestFileListWindow::initTestCase()
{
    // No box may wait for a click that never comes (closing says why it could not save
    // where the settings folder cannot be written).
    SetMessageHandler([this](QWidget *, MessageKind, const QString &text) { m_messages << text; });
    m_root = m_dir.path();
    // Mixed case in names and extensions tests matching and sorting, and notes.txt is there to be
    // left out.
    MakeFiles(m_root, {"Pics/", "Pics/B.jpg", "Pics/a.JPG", "Pics/sub/", "Pics/sub/c.png",
                       "Pics/notes.txt", "Lone.GIF", "Many/"});
    QStringList many;
    for (int i = 0; i < 2000; ++i)
        many << QStringLiteral("Many/f%1.jpg").arg(i);
    MakeFiles(m_root, many);
}

void TestFileListWindow::commandLineFillsList()
{
    // A folder, an image, a file that is no image and a missing path: the first gives three files,
    // the second one, the others none, hence 4.
    TQuarrow_Form1 window({m_root + "/Pics", m_root + "/Lone.GIF", m_root + "/Pics/notes.txt",
                           m_root + "/nothing-here"});
    QSignalSpy finished(&window.filesPage(), &FilesPage::scanFinished);
    window.show();
    // The walk may be over already, and wait() sees only signals that come after it is called, so
    // the count is checked first.
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    // Sorting ignores case (a.JPG before B.jpg), a folder's own files precede those of its
    // sub-folder, and the arguments keep their order.
    const QStringList expected{m_root + "/Pics/a.JPG", m_root + "/Pics/B.jpg",
                               m_root + "/Pics/sub/c.png", m_root + "/Lone.GIF"};
    QCOMPARE(window.fileListModel().files(), expected);
    QCOMPARE(NamedControls(window).LabelFiles->text(), QStringLiteral("Files: 4"));
    QCOMPARE(NamedControls(window).ListView1->model()->rowCount(), 4);
    QCOMPARE(NamedControls(window).ListView1->model()->index(3, 0).data().toString(),
             m_root + "/Lone.GIF");
}

void TestFileListWindow::dropOnResultPageAddsFiles()
{
    TQuarrow_Form1 window;
    window.show();
    const NamedControls ui(window);
    // With the result page in front, the drop must be handled by the window as a whole; the last
    // check shows that the page stays in front.
    ui.PageControl1->setCurrentWidget(ui.TabResult);
    auto *panel = &window.filesPage();
    QVERIFY(panel);
    QSignalSpy finished(panel, &FilesPage::scanFinished);
    Drop(&window,
         {QUrl::fromLocalFile(m_root + "/Pics"), QUrl::fromLocalFile(m_root + "/Lone.GIF")});
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QCOMPARE(window.fileListModel().files().size(), 4);
    QCOMPARE(ui.LabelFiles->text(), QStringLiteral("Files: 4"));
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabResult);
}

void TestFileListWindow::closeDuringWalkStopsIt()
{
    auto window = std::make_unique<TQuarrow_Form1>();
    window->show();
    auto *panel = &window->filesPage();
    // Created before the drop, so that it is in place when the walk starts and can stop it midway.
    HeldWalk walk;
    Drop(window.get(), {QUrl::fromLocalFile(m_root + "/Many")});
    QVERIFY(panel->isScanning());
    QVERIFY(walk.waitUntilHeld());
    window->close();
    QVERIFY2(walk.cancelSeen(), "closing did not cancel the walk");
    QVERIFY(!panel->isScanning());
    // Gives anything the cancelled walk had queued a chance to arrive; the list must stay empty
    // even then.
    QCoreApplication::processEvents();
    QVERIFY(window->fileListModel().files().isEmpty());
    // Destroys the window while the held walk object still exists; left to the end of the scope,
    // the order would be the reverse.
    window.reset();
}

// A walk deep down a tree shows its folder in LabelPath; the window must not widen for it.
void TestFileListWindow::longPathKeepsWindowSize()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize before = window.size();
    QString path;
    // Each piece has 42 characters, so the loop ends after 21 pieces with 882.
    while (path.size() < 858)
        path += QStringLiteral("/a-rather-long-folder-name-for-a-deep-tree");
    const NamedControls ui(window);
    ui.LabelPath->setText(path);
    // A new label text posts a layout request; without delivering it, the size would be compared
    // before the layout reacted.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), before);
    QVERIFY(window.minimumSizeHint().width() < 900);
    QCOMPARE(ui.LabelPath->text(), path);
}

void TestFileListWindow::tabLeavesTheList()
{
    TQuarrow_Form1 window({m_root + "/Pics"});
    QSignalSpy finished(&window.filesPage(), &FilesPage::scanFinished);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    const NamedControls ui(window);
    ui.ListView1->setFocus();
    ui.ListView1->setCurrentIndex(ui.ListView1->model()->index(0, 0));
    // An item view can use Tab to step to the next item. Pics gives three rows, so a step would
    // show as row 1.
    QTest::keyClick(ui.ListView1, Qt::Key_Tab);
    QCOMPARE(ui.ListView1->currentIndex().row(), 0);
    QVERIFY(!ui.ListView1->hasFocus());
}

QTEST_MAIN(TestFileListWindow)
#include "tst_filelistwindow.moc"
