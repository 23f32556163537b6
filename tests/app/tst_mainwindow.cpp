/*
 * Drives the real main window through start-up, use and closing, and checks what ends up on disk,
 * in the recorded messages and in the controls. A test writes the settings file or default filter
 * list before it creates the window, which reads them as it starts; closing the window saves, and
 * StoredSettings() then loads the file afresh. init() clears both files and swaps in a message
 * handler that only records, so no box waits for an answer. Environment variables and standard
 * error belong to the whole process, so a test that redirects one has to put it back.
 */
#include "filelistmodel.h"
#include "filterlistfile.h"
#include "filterlistmodel.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "regfile.h"
#include "resultlistmodel.h"
#include "settings.h"
#include "settingslocations.h"
#include "signalbridge.h"
#include "tquarrow_form1.h"

#include <csignal>
#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTabBar>
#include <QtTest>
#include <unistd.h>

using namespace quarrow;

namespace {

// One message the window tried to show. The parent widget passed to the handler is not kept.
struct Message
{
    MessageKind kind;
    QString text;
};

// Reads the file again into a new object, so the values come from disk and not from a window's
// live settings.
AppSettings StoredSettings()
{
    AppSettings settings;
    LoadSettings(settings);
    return settings;
}

QRect StoredBounds(const AppSettings &s)
{
    // Left, top, width and height in one rectangle let a single QCOMPARE cover all four fields.
    return QRect(s.WindowLeft, s.WindowTop, s.WindowWidth, s.WindowHeight);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file, so compare only
    // with content known not to be empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Points the settings at a plain file where their folder should be: unwritable, even as root. */
void BlockSettingsFolder(const QTemporaryDir &dir)
{
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    // QVERIFY returns from this function only, before the variable is changed; the calling test
    // carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // This holds for the whole process. The caller must read the old value first and put it back,
    // and must keep the temporary folder alive while the blocker is needed.
    qputenv("XDG_CONFIG_HOME", blocker.toLocal8Bit());
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data
// supplies the rows for the test of the same name, and init() and cleanup() run around each row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void placement_data();
    void placement();
    void closeSavesSettingsOnce();
    void terminationSignalClosesAndSaves_data();
    void terminationSignalClosesAndSaves();
    void unwritableSettingsReportedOnce();
    void tooLargeSettingsFileIsNamedAndKept();
    void settingsErrorAfterSignalGoesToStandardError();
    void defaultFilterList_data();
    void defaultFilterList();
    void unreadableDefaultListIsKept();
    void oddDefaultListGivesEmptyParameters();
    void startUpState();
    void helpPageHasNoTab();
    void keysForHelpAndStart();
    void tooSmallKeepsControlsUsable();
    void controlsReachableAndNamed_data();
    void controlsReachableAndNamed();

private:
    QString defaultListPath() const;

    // Filled by the handler that init() installs, in the order the messages arrive.
    QList<Message> m_messages;
    // The handler that was in place before init(); cleanup() hands it back.
    MessageHandler m_oldHandler;
};

void TestMainWindow::init()
{
    // The result is ignored because the file need not exist. Without this, a placement saved by
    // the previous row would decide how the next window opens.
    QFile::remove(UserSettingsFilePath());
    // This deletes a file but not a folder, so a test that puts a folder at this path has to
    // remove it itself.
    QFile::remove(defaultListPath());
    m_messages.clear();
    // SetMessageHandler() returns the handler it replaces. The lambda holds a pointer to this test
    // object, so it must not stay installed after the test.
    m_oldHandler = SetMessageHandler([this](QWidget *, MessageKind kind, const QString &text) {
        m_messages.append({kind, text});
    });
}

void TestMainWindow::cleanup()
{
    // Qt Test calls cleanup() after a failed check too, so the recording handler does not outlive
    // its row.
    SetMessageHandler(m_oldHandler);
}

QString TestMainWindow::defaultListPath() const
{
    // Spelled out here rather than asked of the window, so that startUpState() can compare the
    // window's own path with an independent one.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Quarrow/default_filters.txt");
}

void TestMainWindow::placement_data()
{
    // With "stored" false no settings file is written, and the state and bounds of that row are
    // not used.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("state");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<bool>("maximized");
    // A null rectangle means that the exact place depends on the screen; placement() then checks
    // rules instead of fixed numbers.
    QTest::addColumn<QRect>("expected");
    // The WindowState expected in the file after closing, which may differ from the one the row
    // started with.
    QTest::addColumn<int>("storedState");

    // Rows without an expected rect must end with the frame inside the screen's free area,
    // at the size stored where that fits.
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QTest::newRow("first run is centred") << false << 0 << QRect() << false << QRect() << 0;
    QTest::newRow("larger than the screen")
        << true << 0 << QRect(10, 20, 5529, 3000) << false << QRect() << 0;
    QTest::newRow("normal") << true << 0 << QRect(60, 40, 700, 500) << false
                            << QRect(60, 40, 700, 500) << 0;
    // State 1 keeps its bounds but is not restored as minimized, and closing the normal window
    // stores 0.
    QTest::newRow("minimized opens normal")
        << true << 1 << QRect(70, 50, 720, 520) << false << QRect(70, 50, 720, 520) << 0;
    // 7 stands for a value the program does not know: it must neither fail nor be written back, so
    // 0 is stored.
    QTest::newRow("unknown state opens normal")
        << true << 7 << QRect(70, 50, 720, 520) << false << QRect(70, 50, 720, 520) << 0;
    // The bounds are those the window returns to when it is no longer maximized; they must survive
    // a start and a close in the maximized state.
    QTest::newRow("maximized keeps normal bounds")
        << true << 2 << QRect(80, 60, 640, 480) << true << QRect(80, 60, 640, 480) << 2;
    // QRect::right() is the last column inside the rectangle, so starting 99 to the left of it
    // leaves 100 of the 600 columns on the screen.
    QTest::newRow("partly right of the screen")
        << true << 0 << QRect(free.right() - 99, free.top() + 30, 600, 400) << false << QRect()
        << 0;
    QTest::newRow("partly above and left of the screen")
        << true << 0 << QRect(free.left() - 50, free.top() - 80, 600, 400) << false << QRect() << 0;
    // Only the top 21 rows would be on the screen, and the size cannot fit either, so the window
    // has to be both moved and reduced.
    QTest::newRow("partly below, larger than the screen")
        << true << 0 << QRect(free.left() + 5, free.bottom() - 20, 5000, 3000) << false << QRect()
        << 0;
    // A window left on a monitor that has since gone comes back on this screen.
    QTest::newRow("right of the desktop")
        << true << 0 << QRect(free.right() + 4000, free.top() + 50, 600, 400) << false << QRect()
        << 0;
    // The window is 400 high and starts 4000 above the free area, so no part of it would be
    // visible.
    QTest::newRow("above the desktop")
        << true << 0 << QRect(free.left() + 60, free.top() - 4000, 600, 400) << false << QRect()
        << 0;
    QTest::newRow("left of the desktop")
        << true << 0 << QRect(free.left() - 4000, free.top() + 70, 600, 400) << false << QRect()
        << 0;
}

// The window opens where it was stored, inside the screen, and closing stores that placement.
void TestMainWindow::placement()
{
    QFETCH(bool, stored);
    QFETCH(int, state);
    QFETCH(QRect, bounds);
    QFETCH(bool, maximized);
    QFETCH(QRect, expected);
    QFETCH(int, storedState);

    if (stored) {
        AppSettings settings;
        // Makes the file look like one from an earlier run. In the row without a file, closing the
        // window has to store false by itself, which the check after the block covers for both
        // cases.
        settings.FirstStart = false;
        settings.WindowState = state;
        settings.WindowLeft = bounds.left();
        settings.WindowTop = bounds.top();
        settings.WindowWidth = bounds.width();
        settings.WindowHeight = bounds.height();
        QVERIFY(SaveSettings(settings));
    }
    {
        // The block ends the window's life before the file is read. Inside it, "expected" may be
        // replaced by the place the window really took.
        TQuarrow_Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.isMaximized(), maximized);
        QVERIFY(!window.isMinimized());
        if (expected.isNull()) {
            const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
            // The frame includes the title bar and borders drawn by the window manager, while the
            // settings hold the inner geometry. The whole frame has to be on the screen, or the
            // title bar could be out of reach.
            const QRect frame = window.frameGeometry();
            QVERIFY2(free.contains(frame), qPrintable(QDebug::toString(frame)));
            const QRect inner = window.geometry();
            const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                                   frame.right() - inner.right(), frame.bottom() - inner.bottom());
            // 914 x 654 is the size expected when nothing is stored.
            const QSize wanted = stored ? bounds.size() : QSize(914, 654);
            // expandedTo() takes the larger width and the larger height, so the result equals the
            // free size only if the wanted frame fits both ways. On a free area of 1024 x 768, a
            // frame of 604 x 432 leaves it unchanged and the size is checked; one 5529 wide does
            // not, and the check is skipped.
            if (free.size().expandedTo(wanted.grownBy(margins)) == free.size())
                QCOMPARE(window.size(), wanted);
            // Centres are whole pixels, so rounding may shift them slightly; a total of 2 pixels
            // over both axes is allowed.
            if (!stored)
                QVERIFY((frame.center() - free.center()).manhattanLength() <= 2);
            // From here on the row has a fixed expectation: closing must store exactly the
            // geometry the window has now.
            expected = window.geometry();
        } else {
            // A maximized window reports the enlarged rectangle from geometry(), so the bounds to
            // return to are read from normalGeometry().
            QCOMPARE(maximized ? window.normalGeometry() : window.geometry(), expected);
        }
        // Closing is what saves the settings, so it must come before StoredSettings().
        QVERIFY(window.close());
    }
    const AppSettings after = StoredSettings();
    QVERIFY(!after.FirstStart);
    QCOMPARE(after.WindowState, storedState);
    QCOMPARE(StoredBounds(after), expected);
    QVERIFY(m_messages.isEmpty());
}

void TestMainWindow::closeSavesSettingsOnce()
{
    AppSettings settings;
    // Stored in upper case on purpose: after one start and close the file has to hold "txt".
    settings.Extension = QStringLiteral("TXT");
    settings.SubFolder = true;
    QVERIFY(SaveSettings(settings));

    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Set once the window is on the screen, so that this is its last placement before it closes
    // and not the one chosen at start-up.
    window.setGeometry(90, 110, 800, 560);
    const QTemporaryDir elsewhere;
    // settings() gives access to the live settings, so this change exists only in memory until the
    // window saves it.
    window.settings().CopyFolder = elsewhere.path();
    // Goes through the button rather than close(). The file is read straight afterwards, so hiding
    // and saving must both be done when the click returns.
    QTest::mouseClick(NamedControls(window).ExitBtn, Qt::LeftButton);
    QVERIFY(!window.isVisible());

    const AppSettings after = StoredSettings();
    QCOMPARE(after.Extension, QStringLiteral("txt"));
    QCOMPARE(after.SubFolder, true);
    QCOMPARE(after.CopyFolder, elsewhere.path());
    QCOMPARE(StoredBounds(after), QRect(90, 110, 800, 560));

    // A second close request must not run the shut-down steps again.
    QVERIFY(QFile::remove(UserSettingsFilePath()));
    window.close();
    QVERIFY(!QFile::exists(UserSettingsFilePath()));
}

void TestMainWindow::terminationSignalClosesAndSaves_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
}

void TestMainWindow::terminationSignalClosesAndSaves()
{
    QFETCH(int, signalNumber);

    TQuarrow_Form1 window;
    // The handler has to be in place before the signal is raised; the default action of SIGTERM
    // and SIGINT would end the test program.
    QVERIFY(CloseOnTerminationSignal(window)->isActive());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setGeometry(30, 20, 660, 470);
    // Changed in memory only, so finding it in the file proves that the signal led to a save.
    window.settings().ReportFileName = QStringLiteral("after-signal");

    std::raise(signalNumber);
    // The window is closed from the event loop, not by the time raise() returns; QTRY_VERIFY keeps
    // handling events until it is hidden or the time runs out.
    QTRY_VERIFY(!window.isVisible());
    const AppSettings after = StoredSettings();
    QCOMPARE(after.ReportFileName, QStringLiteral("after-signal"));
    QCOMPARE(StoredBounds(after), QRect(30, 20, 660, 470));
}

void TestMainWindow::unwritableSettingsReportedOnce()
{
    // Read before BlockSettingsFolder() overwrites it.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BlockSettingsFolder(dir);

    {
        TQuarrow_Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A save that fails must not keep the window open, so close() still has to succeed.
        QVERIFY(window.close());
        QVERIFY(!window.isVisible());
        // A second request must not try to save again, which would record a second message and
        // break the count below.
        window.close();
    }
    // Restored before the messages are compared, so a mismatch there does not leave later tests
    // with the blocked folder.
    qputenv("XDG_CONFIG_HOME", oldConfig);

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().kind, MessageKind::Notice);
    // The whole text is compared: here the message carries no further reason, unlike the one for a
    // file that is too large.
    QCOMPARE(m_messages.first().text, QStringLiteral("Error saving settings!"));
}

void TestMainWindow::tooLargeSettingsFileIsNamedAndKept()
{
    QByteArray content = "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow\\Options]\r\n";
    // Writes V0 up to V(kMaxRegFileEntries - 1), so the file already holds that many values before
    // the window adds one of its own, and saving is expected to be refused.
    for (qsizetype i = 0; i < kMaxRegFileEntries; ++i)
        content += "\"V" + QByteArray::number(i) + "\"=\"x\"\r\n";
    const QString path = UserSettingsFilePath();
    // init() removes only the file, and opening a file does not create its folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
    // Closing flushes the data, so the window finds the complete file.
    file.close();

    {
        TQuarrow_Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.close());
    }

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first().kind, MessageKind::Notice);
    const QString text = m_messages.first().text;
    // The space after the exclamation mark shows that a reason follows the general text.
    QVERIFY2(text.startsWith(QStringLiteral("Error saving settings! ")), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("more than %1 keys").arg(kMaxRegFileEntries)),
             qPrintable(text));
    // Compared byte for byte: a refused save must leave the user's file as it was.
    QCOMPARE(ReadAll(path), content);
}

void TestMainWindow::settingsErrorAfterSignalGoesToStandardError()
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    BlockSettingsFolder(dir);
    QTemporaryFile errors;
    QVERIFY(errors.open());
    // Text still in the buffer belongs to the real stream and would otherwise end up in the
    // temporary file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, because dup2() closes the one it
    // replaces.
    const int oldStderr = ::dup(STDERR_FILENO);
    ::dup2(errors.handle(), STDERR_FILENO);

    // The outcome is only noted inside the block. A QVERIFY there would return at once and leave
    // both the stream and the environment redirected.
    bool closed = false;
    {
        TQuarrow_Form1 window;
        CloseOnTerminationSignal(window);
        window.show();
        if (QTest::qWaitForWindowExposed(&window)) {
            std::raise(SIGTERM);
            // Handles events while it waits, which the close after the signal needs, and gives
            // false when the time runs out.
            closed = QTest::qWaitFor([&window] { return !window.isVisible(); });
        }
    }
    // Buffered output must reach the temporary file before the descriptor points back to the real
    // stream.
    std::fflush(stderr);
    ::dup2(oldStderr, STDERR_FILENO);
    ::close(oldStderr);
    qputenv("XDG_CONFIG_HOME", oldConfig);

    // A box would wait for someone to answer it; the signal asks the program to end now.
    QVERIFY(closed);
    QCOMPARE(m_messages.size(), 0);
    // A descriptor made by dup2() shares its position with the original, so the file stands at its
    // end after the writes and has to be rewound.
    errors.seek(0);
    const QByteArray written = errors.readAll();
    // Searched for rather than compared whole, since other output may share the stream. The
    // program name in front is part of the expected line.
    QVERIFY2(written.contains("quarrow: Error saving settings!\n"), written.constData());
}

void TestMainWindow::defaultFilterList_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<FilterList>("rows");

    // Each entry is a filter name and its parameter text.
    const FilterList two = {
        {QStringLiteral("Width"), QStringLiteral("Width1Cond=0;WidthCond=100;")},
        {QStringLiteral("LandscapePortrait"), QStringLiteral("Orientation=0;")}};
    QTest::newRow("ticked") << true << two;
    // Clearing the list is a change like any other: the next start must show no rows, not the
    // older ones.
    QTest::newRow("ticked, empty list") << true << FilterList();
    // The rows are put into the window here too, but must not reach the file.
    QTest::newRow("cleared") << false << two;
}

// Ticked: the list at exit is the list at the next start. Cleared: the file is neither
// read nor written.
void TestMainWindow::defaultFilterList()
{
    QFETCH(bool, useDefault);
    QFETCH(FilterList, rows);

    // Differs from every list in the data rows, so rows read from the file cannot be mistaken for
    // rows set by the test.
    const FilterList older = {{QStringLiteral("Height"), QStringLiteral("Height1Cond=1;")}};
    QVERIFY(WriteFilterListFile(defaultListPath(), older));
    const QByteArray olderBytes = ReadAll(defaultListPath());
    AppSettings settings;
    settings.FiltersListDefault = useDefault;
    QVERIFY(SaveSettings(settings));

    {
        TQuarrow_Form1 window;
        window.show();
        // Proves the reading half: the older list appears when the box is ticked, and nothing when
        // it is cleared, although the file exists in both cases.
        QCOMPARE(window.filterListModel().rows(), useDefault ? older : FilterList());
        QCOMPARE(NamedControls(window).JvCheckBoxDefault->isChecked(), useDefault);
        window.filterListModel().setRows(rows);
        window.close();
    }
    if (!useDefault) {
        // Comparing bytes also catches a rewrite that would read back as the same list.
        QCOMPARE(ReadAll(defaultListPath()), olderBytes);
        return;
    }
    // This window is never shown, so the list has to be loaded by the constructor. It finds the
    // default list ticked because the first window saved that setting.
    TQuarrow_Form1 next;
    QCOMPARE(next.filterListModel().rows(), rows);
}

void TestMainWindow::unreadableDefaultListIsKept()
{
    // A folder in place of the list cannot be read; start-up goes on with an empty list.
    QVERIFY(QDir().mkpath(defaultListPath()));
    AppSettings settings;
    settings.FiltersListDefault = true;
    QVERIFY(SaveSettings(settings));
    {
        TQuarrow_Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.filterListModel().rowCount(), 0);
        window.close();
    }
    // Neither the failed reading nor the close may bother the user with a message.
    QVERIFY(m_messages.isEmpty());
    QVERIFY(QFileInfo(defaultListPath()).isDir());
    // init() cannot delete a folder with QFile::remove(), and later tests need a plain file at
    // this path.
    QVERIFY(QDir(defaultListPath()).removeRecursively());
}

void TestMainWindow::oddDefaultListGivesEmptyParameters()
{
    // Opening does not create the folder above the file; the tests that ran earlier have left it
    // there.
    QFile file(defaultListPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Names and parameters take alternate lines. The third line is a name with nothing after it,
    // so "Resolution" must be kept with an empty parameter text.
    file.write("Width\r\nWidth1Cond=0;WidthCond=100;\r\nResolution\r\n");
    file.close();
    AppSettings settings;
    settings.FiltersListDefault = true;
    QVERIFY(SaveSettings(settings));

    TQuarrow_Form1 window;
    const FilterList expected = {
        {QStringLiteral("Width"), QStringLiteral("Width1Cond=0;WidthCond=100;")},
        {QStringLiteral("Resolution"), QString()}};
    QCOMPARE(window.filterListModel().rows(), expected);
}

void TestMainWindow::startUpState()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Removes the whole folder, so that its presence after the constructor proves that the window
    // creates it.
    QDir(documents + QStringLiteral("/Quarrow")).removeRecursively();

    TQuarrow_Form1 window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Quarrow 3.24.8.23"));
    QVERIFY(QFileInfo(documents + QStringLiteral("/Quarrow")).isDir());
    QCOMPARE(window.defaultFilterListPath(), defaultListPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const NamedControls ui(window);
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabList);
    QCOMPARE(ui.LabelFiles->text(), QStringLiteral("Files: 0"));
    QVERIFY(window.fileListModel().files().isEmpty());
    QVERIFY(window.resultListModel().files().isEmpty());
    QVERIFY(ui.LabelPath->text().isEmpty());
    QVERIFY(!ui.LabelWait->isVisible());
    QVERIFY(!ui.ProgressBar1->isVisible());
    // Hidden and disabled are checked apart, since a hidden button can still be enabled.
    QVERIFY(!ui.StopBtn->isVisible() && !ui.StopBtn->isEnabled());
    QVERIFY(!ui.Button1->isVisible());
    QVERIFY(ui.BitBtnSettings->isVisible());
}

void TestMainWindow::helpPageHasNoTab()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabList);
    // The page stays in the tab widget and can be made current; only its tab is hidden.
    QVERIFY(!ui.PageControl1->isTabVisible(ui.PageControl1->indexOf(ui.TabHelp)));
    QTest::mouseClick(ui.BtnHelp, Qt::LeftButton);
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabHelp);
    QVERIFY(ui.ButtonWeb->isVisible());

    // Screen readers get the three numbered tabs only, and can press them.
    QAccessibleInterface *tabs = QAccessible::queryAccessibleInterface(ui.PageControl1->tabBar());
    QVERIFY(tabs);
    QStringList names;
    for (int i = 0; i < tabs->childCount(); ++i) {
        QAccessibleInterface *tab = tabs->child(i);
        // The two directions must agree, or a screen reader that looks up a tab by its index would
        // land on another one.
        QCOMPARE(tabs->indexOfChild(tab), i);
        // Other children of the tab bar, such as its scroll buttons, are not tabs and are left
        // out.
        if (tab->role() == QAccessible::PageTab)
            names << tab->text(QAccessible::Name);
    }
    QCOMPARE(names, QStringList({ui.PageControl1->tabText(0), ui.PageControl1->tabText(1),
                                 ui.PageControl1->tabText(2)}));
    QVERIFY(!names.contains("Help"));
    // Presses the tab the way a screen reader does, without a mouse; child 1 is the filters page.
    tabs->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabFilters);
    QVERIFY(tabs->child(1)->state().selected);
}

void TestMainWindow::keysForHelpAndStart()
{
    TQuarrow_Form1 window;
    window.show();
    // Key shortcuts need the active window, so being visible on the screen is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const NamedControls ui(window);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(ui.PageControl1->currentWidget(), ui.TabHelp);

    // START refuses an empty FileList with its message and goes to the files page.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Cleared for each key, so that the count of 1 below belongs to this key alone.
        m_messages.clear();
        // Starts from another page, so that ending on the files page shows a real change. Return
        // is the main key and Enter the one on the number pad.
        ui.PageControl1->setCurrentWidget(ui.TabFilters);
        QTest::keyClick(&window, key, Qt::ControlModifier);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().text.startsWith("List of Files is empty!"));
        QCOMPARE(ui.PageControl1->currentWidget(), ui.TabList);
    }
}

void TestMainWindow::tooSmallKeepsControlsUsable()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(300, 200);
    // Lets the new size and the layout take effect before they are measured.
    QCoreApplication::processEvents();
    // The window has to hold its own minimum size instead of accepting 300 x 200.
    QVERIFY(window.width() > 300 && window.height() > 200);
    for (const char *page : {"TabList", "TabFilters", "TabResult", "TabHelp"}) {
        NamedControls(window).PageControl1->setCurrentWidget(window.findChild<QWidget *>(page));
        QCoreApplication::processEvents();
        for (QAbstractButton *button : window.findChildren<QAbstractButton *>()) {
            if (!button->isVisible() || button->objectName().isEmpty())
                continue;
            // A maximum set on a button wins over its hint: with a hint of 80 x 24 and a maximum
            // of 32 x 32, the button needs only 32 x 24.
            const QSize least = button->minimumSizeHint().boundedTo(button->maximumSize());
            QVERIFY2(button->width() >= least.width() && button->height() >= least.height(),
                     qPrintable(button->objectName()));
        }
    }
}

void TestMainWindow::controlsReachableAndNamed_data()
{
    QTest::addColumn<QString>("page");
    // The strings are the object names of the pages; the test uses them to find the page, and they
    // name the rows as well.
    for (const char *page : {"TabList", "TabFilters", "TabResult", "TabHelp"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

// Every visible control of a page can be reached with Tab and tells a screen reader its name.
void TestMainWindow::controlsReachableAndNamed()
{
    QFETCH(QString, page);

    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    ui.PageControl1->setCurrentWidget(window.findChild<QWidget *>(page));

    QList<QWidget *> controls = window.findChild<QWidget *>(page)->findChildren<QWidget *>();
    // These four are added for each page, so they are checked whichever page is current.
    controls << ui.BitBtnSettings << ui.BtnHelp << ui.ComboBoxLang << ui.ExitBtn;
    for (QWidget *control : std::as_const(controls)) {
        const bool interactive = qobject_cast<QAbstractButton *>(control) ||
                                 qobject_cast<QAbstractItemView *>(control) ||
                                 qobject_cast<QComboBox *>(control);
        // Unnamed widgets are the views' own parts (headers, corner button).
        if (!interactive || control->objectName().isEmpty() || !control->isVisibleTo(&window))
            continue;
        // Tests the Tab bit alone, so a policy that also accepts clicks passes.
        QVERIFY2(control->focusPolicy() & Qt::TabFocus, qPrintable(control->objectName()));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        // Trimmed, because a name made of spaces would tell the listener nothing.
        QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                 qPrintable(control->objectName()));
    }
}

// Supplies main() with the application object. The .moc file is included after it because the
// class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
