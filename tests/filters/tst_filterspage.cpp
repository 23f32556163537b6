// The "2 - FILTERS" page: the menu, the seven dialogs, Edit, the list commands and list files,
// driven as a user would.
#include "../filelist/modaldriver.h"
#include "appsettings.h"
#include "fakefilepicker.h"
#include "filterdialog.h"
#include "filterlistfile.h"
#include "filterlistmodel.h"
#include "filterlistpanel.h"
#include "filterspage.h"
#include "fitonscreen.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "settingslocations.h"
#include "tformcolorformat.h"
#include "tformlandscapeportrait.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow;

// Lets FilterKind be the type of a test data column. The macro has to stand at global scope,
// outside the namespaces.
Q_DECLARE_METATYPE(quarrow::FilterKind)

namespace {

using Rows = QList<QStringList>; ///< {kind, parameters} per row, for readable tables

// value() gives an empty string for a missing index, so a row written with a kind alone becomes an
// entry with empty parameters instead of an assertion.
FilterList toList(const Rows &rows)
{
    FilterList list;
    for (const QStringList &row : rows)
        list.append({row.value(0), row.value(1)});
    return list;
}

// selectedRows() reports rows in the order of the selection ranges, which depends on how they were
// selected. Sorting makes the result comparable with a plain list.
QList<int> selectedRowsOf(QTableView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Replaces the selection through the selection model, without mouse or keyboard. The Rows flag
// widens a single cell to its whole row, which selectedRows() requires before it reports a row. An
// empty list leaves nothing selected.
void selectOnly(QTableView *view, const QList<int> &rows)
{
    view->selectionModel()->clearSelection();
    for (int row : rows)
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// A file that cannot be opened reads as empty, so a comparison with expected bytes fails without a
// check of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes without text mode, so "\r\n" reaches the disk as given on any platform. The file is
// flushed and closed when the function returns, before the caller loads it. A failed QVERIFY
// leaves this helper, not the test function that called it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/** Clicks "OK" of the dialog that opens next, after running @p check on it. */
void okNextDialog(std::function<void(FilterDialog *)> check = {})
{
    // Call this before the click or trigger that opens the dialog: the dialog runs its own event
    // loop, and the triggering call returns after it has closed. The check is captured by value
    // because okNextDialog() has returned by the time it runs.
    OnNextModal([check](QWidget *modal) {
        auto *dialog = qobject_cast<FilterDialog *>(modal);
        QVERIFY(dialog);
        if (check)
            check(dialog);
        // The click comes last, since it ends the dialog; the check can still read and change the
        // controls before that.
        QTest::mouseClick(Find<QPushButton>(dialog, "BitBtnOk"), Qt::LeftButton);
    });
}

/** Chooses the radio button or condition item of @p dialog whose visible text is @p text. */
void chooseByText(FilterDialog *dialog, const QString &text)
{
    // Radio buttons are tried first, and a match returns at once. Dialogs that offer radio
    // buttons, such as colour and orientation, therefore need no condition list to be found.
    for (QRadioButton *button : dialog->findChildren<QRadioButton *>()) {
        if (button->text() == text) {
            // click() acts as the user does and emits clicked(), which setChecked() would not.
            button->click();
            QVERIFY(button->isChecked());
            return;
        }
    }
    auto *list = Find<QComboBox>(dialog, "ComboBoxCond");
    const int item = list->findText(text);
    // findText() gives -1 for an unknown text. Stopping here names the text in the failure and
    // keeps -1 from being set, which would quietly clear the choice.
    QVERIFY2(item >= 0, qPrintable(text));
    list->setCurrentIndex(item);
}

/** Counts the filter dialogs shown while it lives, and closes any at once. */
class DialogWatcher : public QObject
{
public:
    // A filter on the application sees the events of objects in its thread, so dialogs need not be
    // known in advance. QObject takes the filter out again when the watcher is destroyed.
    DialogWatcher() { qApp->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<FilterDialog *>(watched)) {
            ++shown;
            // The Show event arrives while the dialog is still being opened, so the reject waits
            // for the next turn of the event loop. Without it, a dialog opened by mistake would
            // block the test instead of failing it.
            QTimer::singleShot(0, static_cast<QDialog *>(watched), &QDialog::reject);
        }
        // The event goes on to its receiver; the watcher counts but does not swallow it.
        return false;
    }
};

} // namespace

// Each test function and data row gets a fresh page from init(), with default settings and an
// empty list, and cleanup() takes it down again. Tests fill the model directly, arm a callback for
// the dialog they expect, act on the page's controls, and then compare the rows, the selection and
// the collected messages.
class TestFiltersPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuOpensBelowButton();
    void defaultRows_data();
    void defaultRows();
    void editRoundTrip_data();
    void editRoundTrip();
    void choiceWritesItsCode_data();
    void choiceWritesItsCode();
    void editFormatKeepsItsChecks();
    void editWritesTheFirstSelectedRow();
    void editClosedWithoutOk();
    void editConversionError();
    void editDoesNothing_data();
    void editDoesNothing();
    void addSelectsNewRow();
    void dialogRowWritten_data();
    void dialogRowWritten();
    void orientationGoesFirst_data();
    void orientationGoesFirst();
    void upDown_data();
    void upDown();
    void removeAndClear();
    void moreNamesTheAddress();
    void loadTwiceAndSaveRoundTrip();
    void listDialogOpensAtHomeWithoutDocuments();
    void listFileErrors();
    void longLineIsRefusedNamingIt();
    void largeListLoadsInOneInsertion();
    void columnsAndCaptions();
    void listDialogFitsTheScreen();

private:
    /** The page with the model and settings the main window gives it. */
    struct Host
    {
        // The page works on the settings and the model declared above it. Members are destroyed in
        // reverse order, so the page goes first and does not outlive what it refers to; keep it
        // last.
        AppSettings settings;
        FilterListModel rows;
        FiltersPage page{rows, settings};
    };

    // Valid between init() and cleanup(); outside of that m_host is null.
    Host &host() { return *m_host; }
    FilterListPanel &panel() { return m_host->page.panel(); }
    NamedControls controls() { return NamedControls(m_host->page); }
    QTableView *view() { return controls().ListViewFilters; }
    // Returns a copy, so a result kept from before an action does not change with the model.
    FilterList rows() { return m_host->rows.rows(); }

    /** The list the dialog tests start from: row 1 and row 3 can be edited by "Width". */
    const Rows m_before{{"Height", "Height1Cond=1;HeightCond=5;"},
                        {"Width", "Width1Cond=1;WidthCond=5;"},
                        {"Height", "Height1Cond=0;HeightCond=6;"},
                        {"Width", "Width1Cond=0;WidthCond=9;"}};
    std::unique_ptr<Host> m_host;
    // One folder serves the whole run and is deleted with the test object. Files stay from one
    // test function to the next, so each test uses names of its own.
    QTemporaryDir m_dir;
    // Texts of the message boxes the page wanted to show, in order; emptied by init().
    QStringList m_messages;
    // The handler that was in place before init(), put back by cleanup().
    MessageHandler m_oldHandler;
};

void TestFiltersPage::initTestCase()
{
    // Makes Qt build its dialogs from widgets. The test of the list dialog looks for a line edit
    // inside QFileDialog, which a native dialog does not have.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

void TestFiltersPage::init()
{
    // The dialogs remember their last values in the settings. The file is removed before Host is
    // built, or a test would start from the values of the one before it and the expected defaults
    // would not hold.
    QFile::remove(UserSettingsFilePath());
    m_messages.clear();
    // Collects the text in place of a message box, which nobody would be there to close.
    m_oldHandler = SetMessageHandler(
        [this](QWidget *, MessageKind, const QString &text) { m_messages.append(text); });
    m_host = std::make_unique<Host>();
    m_host->page.resize(900, 560);
    // The page has to be visible for the menu position, the mouse clicks and the keyboard focus to
    // be real.
    m_host->page.show();
}

void TestFiltersPage::cleanup()
{
    // The page goes before the handler is restored, so a message sent while it is being destroyed
    // is still collected.
    m_host.reset();
    SetMessageHandler(m_oldHandler);
}

void TestFiltersPage::menuOpensBelowButton()
{
    QAbstractButton *button = controls().AddFilterBtn;
    QMenu *menu = panel().FiltersPopupMenu();
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits with a time limit, as the popup may need the event loop before it is visible.
    QTRY_VERIFY(menu->isVisible());
    // The menu is kept on the screen, which may move it to the left but never up or down.
    const QPoint below = button->mapToGlobal(QPoint(0, button->height() + 2));
    QCOMPARE(menu->pos().y(), below.y());
    // Normally the left edges agree. If the menu is too wide for the space right of the button, it
    // is pushed left until its right edge meets the edge of the screen.
    QVERIFY(menu->pos().x() == below.x() ||
            menu->geometry().right() == menu->screen()->geometry().right());
    QStringList texts;
    // Separators have no text, so they are written as "-" to include their place in the
    // comparison.
    for (QAction *item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    QCOMPARE(texts,
             (QStringList{"Landscape or Portrait ...", "Width and Height ...", "Width ...",
                          "Height ...", "Color Format ...", "File Size ...", "Resolution ...",
                          "Megapixels ...", "Aspect Ratio ...", "Format ...", "-", "More ..."}));
    // An open popup holds the mouse and the keyboard, which would disturb the tests that follow.
    menu->close();
}

// The rows are what the dialogs write with a settings file that does not exist yet. A changed
// default in the settings must be changed here too, and in the other tables that count on 100 or
// 200.
void TestFiltersPage::defaultRows_data()
{
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("row");
    QTest::newRow("WidthHeight") << FilterKind::WidthHeight << "Width and Height"
                                 << QStringList{"WidthHeight",
                                                "WidthHeightCond=0;WidthCond=100;HeightCond=100;"};
    QTest::newRow("Width") << FilterKind::Width << "Width"
                           << QStringList{"Width", "Width1Cond=0;WidthCond=100;"};
    QTest::newRow("Height") << FilterKind::Height << "Height"
                            << QStringList{"Height", "Height1Cond=0;HeightCond=100;"};
    QTest::newRow("LandscapePortrait") << FilterKind::LandscapePortrait << "Landscape or Portrait"
                                       << QStringList{"LandscapePortrait", "Orientation=0;"};
    QTest::newRow("ColorFormat") << FilterKind::ColorFormat << "Color format (Color depth)"
                                 << QStringList{"ColorFormat", "Color=1;"};
    QTest::newRow("FileSize") << FilterKind::FileSize << "File Size"
                              << QStringList{"FileSize", "FileSizeCond=0;FileSizeVal=100;"};
    QTest::newRow("Resolution") << FilterKind::Resolution << "Resolution (DPI)"
                                << QStringList{"Resolution", "ResolutCond=0;ResolutVal=200;"};
    QTest::newRow("Megapixels") << FilterKind::Megapixels << "Megapixels"
                                << QStringList{"Megapixels", "MegapixelsCond=0;MegapixelsVal=120;"};
    QTest::newRow("AspectRatio") << FilterKind::AspectRatio << "Aspect Ratio"
                                 << QStringList{"AspectRatio",
                                                "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;"};
    QTest::newRow("Format") << FilterKind::Format << "Format"
                            << QStringList{"Format", "Formats=JPEG;"};
}

// The menu item opens its dialog on the remembered defaults; OK appends the row, selected.
void TestFiltersPage::defaultRows()
{
    QFETCH(FilterKind, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, row);
    // One row is there beforehand, so that appending (row 1) can be told from inserting at the
    // front (row 0). Its odd parameters do not matter, as adding does not read them.
    host().rows.setRows(toList({{"Height", "x"}}));
    QString shownTitle;
    // Capturing a local by reference is fine here: trigger() returns after the dialog has closed,
    // while shownTitle still exists.
    okNextDialog([&shownTitle](FilterDialog *dialog) { shownTitle = dialog->windowTitle(); });
    panel().menuItem(kind)->trigger();
    QCOMPARE(shownTitle, title);
    // An orientation row is put in front of the list, the other kinds at its end.
    const int at = kind == FilterKind::LandscapePortrait ? 0 : 1;
    QCOMPARE(rows().size(), 2);
    QCOMPARE(rows().at(at), toList({row}).first());
    QCOMPARE(selectedRowsOf(view()), QList<int>{at});
}

void TestFiltersPage::editRoundTrip_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QList<int>>("shown"); ///< condition or radio index, then the numbers
    QTest::addColumn<QString>("written");
    QTest::newRow("width") << QStringList{"Width", "Width1Cond=2;WidthCond=-640;"}
                           << QList<int>{2, -640} << "Width1Cond=2;WidthCond=-640;";
    // Without its ';' the pair HeightCond=480 is not read, so the number box shows the default
    // 100, and OK writes that back.
    QTest::newRow("height pair without ';' ignored")
        << QStringList{"Height", "Height1Cond=1;HeightCond=480"} << QList<int>{1, 100}
        << "Height1Cond=1;HeightCond=100;";
    // The list has items 0 to 2. Code 5 selects none of them, and OK stores the index of "no
    // item", -1, while the number 30 is kept.
    QTest::newRow("condition out of range shows none, stores -1")
        << QStringList{"Width", "Width1Cond=5;WidthCond=30;"} << QList<int>{-1, 30}
        << "Width1Cond=-1;WidthCond=30;";
    // The height comes out as 1, the number of WidthHeightCond, whose name contains HeightCond and
    // which stands after the pair with 50.
    QTest::newRow("height inside WidthHeightCond")
        << QStringList{"WidthHeight", "HeightCond=50;WidthHeightCond=1;WidthCond=7;"}
        << QList<int>{1, 7, 1} << "WidthHeightCond=1;WidthCond=7;HeightCond=1;";
    // Reading ends at the empty pair between the two ';', so FileSizeVal=9 is not reached and the
    // default 100 is shown.
    QTest::newRow("empty pair stops the reading")
        << QStringList{"FileSize", "FileSizeCond=2;;FileSizeVal=9;"} << QList<int>{2, 100}
        << "FileSizeCond=2;FileSizeVal=100;";
    // The pairs may stand in any order in the row; OK writes them in the fixed order of the
    // dialog.
    QTest::newRow("resolution") << QStringList{"Resolution", "ResolutVal=300;ResolutCond=1;"}
                                << QList<int>{1, 300} << "ResolutCond=1;ResolutVal=300;";
    // Colour codes are limited to the four items: 7 becomes the last one, 3. A condition list
    // behaves differently and shows nothing for a code too high.
    QTest::newRow("colour above the last item")
        << QStringList{"ColorFormat", "Color=7;"} << QList<int>{3} << "Color=3;";
    QTest::newRow("colour below -1 shows none, stores -1")
        << QStringList{"ColorFormat", "Color=-4;"} << QList<int>{-1} << "Color=-1;";
    QTest::newRow("orientation 5 is portrait")
        << QStringList{"LandscapePortrait", "Orientation=5;"} << QList<int>{1} << "Orientation=1;";
    // With nothing to read, the dialog keeps the remembered values, here the defaults 0 and 100.
    QTest::newRow("no parameters: remembered values")
        << QStringList{"Height", ""} << QList<int>{0, 100} << "Height1Cond=0;HeightCond=100;";
}

// Edit opens the row's dialog on the row's values; OK writes the row back in place.
void TestFiltersPage::editRoundTrip()
{
    QFETCH(QStringList, row);
    QFETCH(QList<int>, shown);
    QFETCH(QString, written);
    // The row under test sits at index 1 behind a Width row, so a write to the wrong place would
    // show.
    host().rows.setRows(toList({{"Width", "Width1Cond=1;WidthCond=5;"}, row}));
    selectOnly(view(), {1});
    QList<int> seen;
    okNextDialog([&seen](FilterDialog *dialog) {
        // Colour and orientation are chosen by radio buttons and have no condition list, so their
        // index comes from the button group. A group with no button checked counts as -1, as in
        // the row with Color=-4.
        if (auto *color = qobject_cast<TFormColorFormat *>(dialog))
            seen << RadioItemIndex(color->colorGroup());
        else if (auto *orient = qobject_cast<TFormLandscapePortrait *>(dialog))
            seen << RadioItemIndex(orient->orientationGroup());
        else
            seen << Find<QComboBox>(dialog, "ComboBoxCond")->currentIndex();
        // In form order: the width before the height.
        for (QSpinBox *number : dialog->findChildren<QSpinBox *>())
            seen << number->value();
    });
    QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    QCOMPARE(seen, shown);
    // An orientation row moves to the front on OK, even when it was only edited; the other kinds
    // stay at row 1.
    const int at = row.first() == "LandscapePortrait" ? 0 : 1;
    QCOMPARE(rows().size(), 2);
    // The kind must come back unchanged and the parameters in the dialog's own spelling.
    QCOMPARE(rows().at(at), (FilterEntry{row.first(), written}));
}

void TestFiltersPage::choiceWritesItsCode_data()
{
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QString>("choice"); ///< the text of the radio button or condition item
    QTest::addColumn<QString>("written");
    // %1 takes the code of the condition; the other numbers are the defaults each dialog opens
    // with.
    const QList<std::pair<FilterKind, const char *>> conditions = {
        {FilterKind::WidthHeight, "WidthHeightCond=%1;WidthCond=100;HeightCond=100;"},
        {FilterKind::Width, "Width1Cond=%1;WidthCond=100;"},
        {FilterKind::Height, "Height1Cond=%1;HeightCond=100;"},
        {FilterKind::FileSize, "FileSizeCond=%1;FileSizeVal=100;"},
        {FilterKind::Resolution, "ResolutCond=%1;ResolutVal=200;"}};
    // The position in this list is the code: "Larger than" is 0, "Smaller than" is 1, "Equals" is
    // 2. With the five kinds above this makes 15 rows.
    const QStringList texts = {"Larger than", "Smaller than", "Equals"};
    for (const auto &[kind, params] : conditions) {
        for (int code = 0; code < texts.size(); ++code) {
            QTest::addRow("%s, %s", qPrintable(FilterKindKeyword(kind)), qPrintable(texts[code]))
                << kind << texts[code] << QString::fromLatin1(params).arg(code);
        }
    }
    // Again the position is the code, so "256 colors" must write Color=2.
    const QStringList colors = {"True-color with alpha channel (32 bit)", "True-color (24 bit)",
                                "256 colors", "Monochrome (black-and-white)"};
    for (int code = 0; code < colors.size(); ++code) {
        QTest::addRow("ColorFormat, %s", qPrintable(colors[code]))
            << FilterKind::ColorFormat << colors[code] << QStringLiteral("Color=%1;").arg(code);
    }
    QTest::newRow("LandscapePortrait, Landscape") << FilterKind::LandscapePortrait << "Landscape"
                                                  << "Orientation=0;";
    QTest::newRow("LandscapePortrait, Portrait") << FilterKind::LandscapePortrait << "Portrait"
                                                 << "Orientation=1;";
}

// Each choice, picked by the text the user reads, writes its own code into the new row.
void TestFiltersPage::choiceWritesItsCode()
{
    QFETCH(FilterKind, kind);
    QFETCH(QString, choice);
    QFETCH(QString, written);
    okNextDialog([choice](FilterDialog *dialog) { chooseByText(dialog, choice); });
    panel().menuItem(kind)->trigger();
    // The list was empty before, so comparing all of it also shows that a single row was added.
    QCOMPARE(rows(), (FilterList{{FilterKindKeyword(kind), written}}));
}

// Edit shows a Format row's names checked, in any case and unknown ones too, and writes them
// back as the reader spells them.
void TestFiltersPage::editFormatKeepsItsChecks()
{
    // The names differ from the reader's spelling in case, one has a blank before it, and QOI is
    // the unknown one.
    host().rows.setRows(
        toList({{"Width", "Width1Cond=1;WidthCond=5;"}, {"Format", "Formats=png, QOI,Jpeg;"}}));
    selectOnly(view(), {1});
    QStringList seen;
    okNextDialog([&seen](FilterDialog *dialog) {
        const auto *list = Find<QListWidget>(dialog, "ListFormats");
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                seen << list->item(i)->text();
        }
    });
    QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    // The names are seen in the order of the list box, not of the row: png came first in the row
    // but stands after JPEG here.
    QCOMPARE(seen, (QStringList{"JPEG", "PNG", "QOI"}));
    QCOMPARE(rows().at(1), (FilterEntry{"Format", "Formats=JPEG,PNG,QOI;"}));
    // OK also remembers the choice, so the next Format dialog starts from these names.
    QCOMPARE(host().settings.FormatNames, "JPEG,PNG,QOI");
}

// With rows 1 and 3 selected, Edit shows row 1 and writes row 1 back; row 3 stays as it was.
void TestFiltersPage::editWritesTheFirstSelectedRow()
{
    // The numbers 10, 20, 30 and 40 all differ, so the number shown tells which row the dialog was
    // opened on.
    const Rows before = {{"Height", "Height1Cond=0;HeightCond=10;"},
                         {"Width", "Width1Cond=0;WidthCond=20;"},
                         {"Height", "Height1Cond=0;HeightCond=30;"},
                         {"Width", "Width1Cond=1;WidthCond=40;"}};
    host().rows.setRows(toList(before));
    selectOnly(view(), {1, 3});
    int shown = 0;
    okNextDialog([&shown](FilterDialog *dialog) {
        auto *number = Find<QSpinBox>(dialog, "EditWidthCond");
        shown = number->value();
        // Both number and condition are changed, so a row that keeps either old value fails the
        // comparison below.
        number->setValue(99);
        chooseByText(dialog, "Equals");
    });
    QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    QCOMPARE(shown, 20);
    // The expected list is the old one with row 1 replaced: "Equals" gives code 2 and the box
    // gives 99.
    Rows after = before;
    after[1] = {"Width", "Width1Cond=2;WidthCond=99;"};
    QCOMPARE(rows(), toList(after));
}

// Closing the dialog by its close box leaves the row, but the next Add starts from its values.
void TestFiltersPage::editClosedWithoutOk()
{
    const FilterList before = toList({{"FileSize", "FileSizeCond=2;FileSizeVal=77;"}});
    host().rows.setRows(before);
    selectOnly(view(), {0});
    // Without this flag the test would pass even if no dialog had opened, since the row would be
    // unchanged then too.
    bool closed = false;
    OnNextModal([&closed](QWidget *modal) {
        closed = true;
        modal->close();
    });
    // The signal is emitted directly, which spares finding the cell on the screen. It covers
    // double click as a second way into Edit, next to the button.
    Q_EMIT view()->doubleClicked(view()->model()->index(0, 1));
    QVERIFY(closed);
    QCOMPARE(rows(), before);
    // No values are set this time; OK takes the dialog as it opens.
    okNextDialog();
    panel().menuItem(FilterKind::FileSize)->trigger();
    // Fresh settings would give 0 and 100. Getting 2 and 77 shows that opening Edit had already
    // put the row's values into the remembered ones, OK or not.
    QCOMPARE(rows().last(), (FilterEntry{"FileSize", "FileSizeCond=2;FileSizeVal=77;"}));
}

// A value that is not a whole number: the error box, no dialog, the row unchanged.
void TestFiltersPage::editConversionError()
{
    const FilterList before = toList({{"Width", "Width1Cond=1;WidthCond=12px;"}});
    host().rows.setRows(before);
    selectOnly(view(), {0});
    // Closes a dialog that should not have opened, so the failure is a count of 1 and not a test
    // that hangs.
    DialogWatcher watcher;
    QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    QCOMPARE(watcher.shown, 0);
    // Exactly one message, quoting the whole value and not just the part that is no digit.
    QCOMPARE(m_messages, QStringList{"'12px' is not a valid integer value"});
    QCOMPARE(rows(), before);
    QCOMPARE(host().settings.Width1Cond, 1); // read before the bad pair, as the reading goes
}

void TestFiltersPage::editDoesNothing_data()
{
    QTest::addColumn<Rows>("list");
    QTest::addColumn<QList<int>>("selected");
    QTest::newRow("nothing selected")
        << Rows{{"Width", "Width1Cond=0;WidthCond=1;"}} << QList<int>{};
    // Keywords are matched with their case, so "width" has no dialog to open.
    QTest::newRow("keyword in lower case")
        << Rows{{"width", "Width1Cond=0;WidthCond=1;"}} << QList<int>{0};
    // Neither the kind nor the pairs make sense; Edit has to leave such a row alone without a
    // message.
    QTest::newRow("garbage row") << Rows{{"#*?", "=;;=;x"}} << QList<int>{0};
}

void TestFiltersPage::editDoesNothing()
{
    QFETCH(Rows, list);
    QFETCH(QList<int>, selected);
    host().rows.setRows(toList(list));
    selectOnly(view(), selected);
    DialogWatcher watcher;
    QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    QCOMPARE(watcher.shown, 0);
    QCOMPARE(rows(), toList(list));
    QVERIFY(m_messages.isEmpty());
}

// The first of the rows selected before loses its selection to the new row; the others keep it.
void TestFiltersPage::addSelectsNewRow()
{
    // Unknown kinds with empty parameters serve as filler; the model takes any text as a row.
    host().rows.setRows(toList({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}}));
    selectOnly(view(), {1, 3});
    okNextDialog();
    panel().menuItem(FilterKind::Width)->trigger();
    // Of the old selection 1 and 3, row 1 drops out and row 3 stays; the new row 4 joins it.
    QCOMPARE(selectedRowsOf(view()), (QList<int>{3, 4}));
    okNextDialog();
    // The second dialog opens with the same remembered values, so rows 4 and 5 come out equal.
    panel().menuItem(FilterKind::Width)->trigger(); // no duplicate check
    QCOMPARE(rows().size(), 6);
    QCOMPARE(rows().at(4), rows().at(5));
}

void TestFiltersPage::dialogRowWritten_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QList<int>>("selectedAfter");
    // Code 2 and 777 differ from the defaults and from every row of m_before, so a match can come
    // from the dialog alone.
    const QStringList made{"Width", "Width1Cond=2;WidthCond=777;"};
    Rows added = m_before;
    added.append(made);
    Rows edited = m_before;
    edited[1] = made;
    QTest::newRow("add appends the dialog's row") << false << true << added << QList<int>{3, 4};
    QTest::newRow("edit replaces the first selected row only")
        << true << true << edited << QList<int>{1, 3};
    // Closing without OK must leave the selection alone as well, in both ways of opening the
    // dialog.
    QTest::newRow("add closed without OK") << false << false << m_before << QList<int>{1, 3};
    QTest::newRow("edit closed without OK") << true << false << m_before << QList<int>{1, 3};
}

// What reaches the list is the row the dialog made: rows 1 and 3 are selected, the dialog is
// set to a new width and condition, then closed by OK or by its close box.
void TestFiltersPage::dialogRowWritten()
{
    QFETCH(bool, edit);
    QFETCH(bool, ok);
    QFETCH(Rows, expected);
    QFETCH(QList<int>, selectedAfter);
    host().rows.setRows(toList(m_before));
    selectOnly(view(), {1, 3});
    // Stays empty when the dialog is closed without OK, which is why it is compared further down
    // in the OK case alone.
    FilterEntry made;
    OnNextModal([ok, &made](QWidget *modal) {
        auto *dialog = qobject_cast<FilterDialog *>(modal);
        QVERIFY(dialog);
        // The values are set in both cases, so closing by the close box has real changes to throw
        // away.
        Find<QComboBox>(dialog, "ComboBoxCond")->setCurrentIndex(2);
        Find<QSpinBox>(dialog, "EditWidthCond")->setValue(777);
        if (!ok) {
            dialog->close();
            return;
        }
        QTest::mouseClick(Find<QPushButton>(dialog, "BitBtnOk"), Qt::LeftButton);
        // Read after the click but inside the callback, while the dialog object still exists.
        made = dialog->filterEntry();
    });
    if (edit)
        QTest::mouseClick(controls().ButtonEdit, Qt::LeftButton);
    else
        panel().menuItem(FilterKind::Width)->trigger();
    QCOMPARE(rows(), toList(expected));
    if (ok)
        QCOMPARE(made, (FilterEntry{"Width", "Width1Cond=2;WidthCond=777;"}));
    QCOMPARE(selectedRowsOf(view()), selectedAfter);
}

// The three cases cover an orientation row that is added behind others, added to nothing, and
// moved up from the third place. The remaining rows keep their order.
void TestFiltersPage::orientationGoesFirst_data()
{
    QTest::addColumn<Rows>("list");
    QTest::addColumn<int>("edit"); ///< row to edit, or -1 to add through the menu
    QTest::addColumn<Rows>("expected");
    const Rows three{{"A", "a"}, {"B", "b"}, {"C", "c"}};
    QTest::newRow("added to three rows")
        << three << -1
        << Rows{{"LandscapePortrait", "Orientation=0;"}, {"A", "a"}, {"B", "b"}, {"C", "c"}};
    QTest::newRow("added to an empty list")
        << Rows{} << -1 << Rows{{"LandscapePortrait", "Orientation=0;"}};
    QTest::newRow("edited in third place")
        << Rows{{"A", "a"}, {"B", "b"}, {"LandscapePortrait", "Orientation=1;"}} << 2
        << Rows{{"LandscapePortrait", "Orientation=1;"}, {"A", "a"}, {"B", "b"}};
}

void TestFiltersPage::orientationGoesFirst()
{
    QFETCH(Rows, list);
    QFETCH(int, edit);
    QFETCH(Rows, expected);
    host().rows.setRows(toList(list));
    // For the empty list, index 1 does not exist and the selection stays empty. Adding must work
    // without any selected row.
    selectOnly(view(), edit < 0 ? QList<int>{1} : QList<int>{edit});
    okNextDialog();
    if (edit < 0)
        panel().menuItem(FilterKind::LandscapePortrait)->trigger();
    else
        panel().editSelectedRow();
    QCOMPARE(rows(), toList(expected));
    // The selection follows the row to the front. Other rows may be selected as well, so this asks
    // for row 0 and not for an exact list.
    QVERIFY(selectedRowsOf(view()).contains(0));
}

void TestFiltersPage::upDown_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("moves"); ///< "u" for Up, "d" for Down, in order
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<int>>("selectedAfter");
    QTest::newRow("middle up") << QList<int>{1} << "u"
                               << "BACD" << QList<int>{0};
    QTest::newRow("middle up, then down") << QList<int>{1} << "ud"
                                          << "ABCD" << QList<int>{1};
    // B and C each move up one place and A passes below them: ABCD becomes BCAD, with the
    // selection on 0 and 1.
    QTest::newRow("block moves as a whole") << QList<int>{1, 2} << "u"
                                            << "BCAD" << QList<int>{0, 1};
    QTest::newRow("block down") << QList<int>{1, 2} << "d"
                                << "ADBC" << QList<int>{2, 3};
    // A cannot go higher. B changes places with it and lands on row 0, and A, now on row 1, is no
    // longer selected.
    QTest::newRow("first and second up: only the upper stays selected") << QList<int>{0, 1} << "u"
                                                                        << "BACD" << QList<int>{0};
    QTest::newRow("first alone up") << QList<int>{0} << "u"
                                    << "ABCD" << QList<int>{0};
    QTest::newRow("last alone down") << QList<int>{3} << "d"
                                     << "ABCD" << QList<int>{3};
    // The same at the lower end: D cannot move, C passes it, and row 3 alone stays selected.
    QTest::newRow("last two down") << QList<int>{2, 3} << "d"
                                   << "ABDC" << QList<int>{3};
    QTest::newRow("nothing selected") << QList<int>{} << "ud"
                                      << "ABCD" << QList<int>{};
}

void TestFiltersPage::upDown()
{
    QFETCH(QList<int>, selected);
    QFETCH(QString, moves);
    QFETCH(QString, order);
    QFETCH(QList<int>, selectedAfter);
    // The parameters repeat the kind in lower case, so a move that swapped kinds without their
    // parameters would be noticed.
    host().rows.setRows(toList({{"A", "a;"}, {"B", "b;"}, {"C", "c;"}, {"D", "d;"}}));
    selectOnly(view(), selected);
    // One click per letter. The second move of "ud" works on the selection left by the first,
    // which must have followed the row.
    for (QChar move : moves) {
        QTest::mouseClick(move == u'u' ? controls().ButtonUp : controls().ButtonDown,
                          Qt::LeftButton);
    }
    QString got;
    for (const FilterEntry &row : rows()) {
        QCOMPARE(row.params, row.kind.toLower() + u';'); // texts travel together
        got += row.kind;
    }
    QCOMPARE(got, order);
    QCOMPARE(selectedRowsOf(view()), selectedAfter);
    // Clicking a button may take the focus; it has to return to the list so the keyboard goes on
    // working there. The wait allows for focus changes that pass through the event loop.
    QTRY_VERIFY(view()->hasFocus());
}

void TestFiltersPage::removeAndClear()
{
    host().rows.setRows(toList({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}}));
    // With nothing selected, Remove must leave all five rows in place.
    QTest::mouseClick(controls().RemoveFilters, Qt::LeftButton);
    QCOMPARE(rows().size(), 5);
    // The selection has a gap. Removing row 0 shifts the rows behind it, so a removal that did not
    // allow for this would take out the wrong ones; B and E must remain.
    selectOnly(view(), {0, 2, 3});
    QTest::mouseClick(controls().RemoveFilters, Qt::LeftButton);
    QCOMPARE(rows(), toList({{"B", ""}, {"E", ""}}));
    selectOnly(view(), {1});
    // The Delete key belongs to the list, so the list gets the focus before the key is sent.
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_Delete);
    QCOMPARE(rows(), toList({{"B", ""}}));
    QTest::mouseClick(controls().ClearFilters, Qt::LeftButton);
    QVERIFY(rows().isEmpty());
    // Clearing a list that is already empty must do no harm.
    QTest::mouseClick(controls().ClearFilters, Qt::LeftButton);
    QVERIFY(rows().isEmpty());
}

void TestFiltersPage::moreNamesTheAddress()
{
    host().rows.setRows(toList({{"A", ""}}));
    // "More ..." stands for no filter kind, so menuItem() cannot reach it and it is found by its
    // object name.
    QAction *more = panel().FiltersPopupMenu()->findChild<QAction *>("More1");
    QVERIFY(more);
    more->trigger();
    QCOMPARE(m_messages,
             QStringList{"Write to support@example.org and we'll add requested filter."});
    // The item shows a message and must not add a row.
    QCOMPARE(rows(), toList({{"A", ""}}));
}

// Load appends (twice gives twice), and Save writes the rows back byte for byte.
void TestFiltersPage::loadTwiceAndSaveRoundTrip()
{
    const QString source = m_dir.filePath("source.filters");
    // Two lines per row, the kind and then the parameters, with CRLF ends. The unknown kind with
    // its empty second line and the value "x" are kept as they are: loading does not judge the
    // rows.
    const QByteArray bytes = "Width\r\nWidth1Cond=0;WidthCond=100;\r\nLandscapePortrait\r\n"
                             "Orientation=0;\r\nunknown\r\n\r\nColorFormat\r\nColor=x;\r\n";
    writeBytes(source, bytes);
    host().rows.setRows(toList({{"Height", "Height1Cond=1;HeightCond=2;"}}));
    selectOnly(view(), {0});
    // Counts insertions, not rows: each load must arrive in the view as one.
    QSignalSpy inserted(&host().rows, &QAbstractItemModel::rowsInserted);
    FakeFilePicker picker;
    // Two answers are queued, one for each click on Load below.
    picker.answer({source});
    picker.answer({source});
    QTest::mouseClick(controls().ImportFiltersBtn, Qt::LeftButton);
    QCOMPARE(picker.last().title, QStringLiteral("Load the Filters List from the file ..."));
    QCOMPARE(picker.last().mode, FilePickRequest::Mode::OpenFile);
    QTest::mouseClick(controls().ImportFiltersBtn, Qt::LeftButton);
    QCOMPARE(picker.last().folder, m_dir.path()); // the next dialog opens where the last one was
    QCOMPARE(inserted.count(), 2);
    // One row from before and four from each load make nine.
    QCOMPARE(rows().size(), 9);
    // Row 0 is the Height row, so "unknown", the third entry in the file, lands on row 3. Loading
    // therefore leaves the orientation row at its place and does not move it to the front.
    QCOMPARE(rows().at(3), (FilterEntry{"unknown", ""}));
    QCOMPARE(rows().at(8), (FilterEntry{"ColorFormat", "Color=x;"}));
    // Loaded rows are not selected, unlike a row added through a dialog.
    QCOMPARE(selectedRowsOf(view()), QList<int>{0});

    // The list is emptied and loaded once more, so it holds exactly the source rows when it is
    // saved and the bytes can be compared.
    QTest::mouseClick(controls().ClearFilters, Qt::LeftButton);
    QVERIFY(panel().loadList(source));
    const QString copy = m_dir.filePath("copy.txt");
    picker.answer({copy});
    QTest::mouseClick(controls().ExportFiltersBtn, Qt::LeftButton);
    QCOMPARE(picker.last().title, QStringLiteral("Save the Filters List to the file ..."));
    QCOMPARE(picker.last().mode, FilePickRequest::Mode::SaveFile);
    QCOMPARE(readAll(copy), bytes);

    picker.answer({}); // cancelled: nothing loaded, nothing saved
    QTest::mouseClick(controls().ImportFiltersBtn, Qt::LeftButton);
    // Still the four rows of the last load.
    QCOMPARE(rows().size(), 4);
    QVERIFY(m_messages.isEmpty());
}

// The dialog the list commands ask with: its title, filters and suffix, and where it opens
// when the Documents folder does not exist: at home, with nothing typed into the name box.
void TestFiltersPage::listDialogOpensAtHomeWithoutDocuments()
{
    // No answer is queued, so nothing is saved; the request that the page made can be read all the
    // same.
    FakeFilePicker picker;
    QTest::mouseClick(controls().ExportFiltersBtn, Qt::LeftButton);
    const FilePickRequest request = picker.last();
    QCOMPARE(request.defaultSuffix, QStringLiteral("filters"));
    // A precondition of this test: if the folder existed, the fallback to the home folder would
    // not be used.
    QVERIFY(!QFileInfo::exists(request.folder)); // the test's HOME holds no Documents
    QFileDialog dialog;
    // The request is applied to a dialog that is not shown, so its settings can be read without a
    // user or a modal loop.
    SetUpFileDialog(dialog, request);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Save the Filters List to the file ..."));
    QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog.nameFilters(), (QStringList{"Filters List (*.filters)", "Text file (*.txt)"}));
    QCOMPARE(dialog.defaultSuffix(), QStringLiteral("filters"));
    QCOMPARE(dialog.directory().absolutePath(), QDir::home().absolutePath());
    // "fileNameEdit" is the object name of the name box inside Qt's own widget dialog.
    QCOMPARE(Find<QLineEdit>(&dialog, "fileNameEdit")->text(), QString());
    QVERIFY(m_messages.isEmpty());
}

// Unreadable or unwritable files: the error box names the file, the list and any old file
// stay as they were.
void TestFiltersPage::listFileErrors()
{
    const FilterList before = toList({{"Width", "Width1Cond=0;WidthCond=1;"}});
    host().rows.setRows(before);
    // Nothing creates this file, so opening it for reading must fail.
    const QString missing = m_dir.filePath("missing.filters");
    QVERIFY(!panel().loadList(missing));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QDir::toNativeSeparators(missing)),
             qPrintable(m_messages.first()));
    QCOMPARE(rows(), before);

    // A folder with the name of a list file cannot be opened for writing, which makes saving fail
    // without changing permissions.
    const QString folder = m_dir.filePath("a-folder.filters");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!panel().saveList(folder));
    // Saving does not create missing parent folders; it fails here as well.
    QVERIFY(!panel().saveList(m_dir.filePath("no/such/folder/list.filters")));
    // One message from the load and one from each of the two saves.
    QCOMPARE(m_messages.size(), 3);
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(rows(), before);
}

// The error box names the list and the line as they are: a "%1" in the name stays text.
void TestFiltersPage::longLineIsRefusedNamingIt()
{
    const FilterList before = toList({{"Width", "Width1Cond=0;WidthCond=1;"}});
    host().rows.setRows(before);
    const QString path = m_dir.filePath("%1 %2 list.filters");
    // The second line has 13 characters and 65536 nines, 65549 in all, and so exceeds the limit of
    // 65536.
    writeBytes(path, "Width\r\nWidth1Cond=0;" + QByteArray(64 * 1024, '9') + "\r\n");
    QVERIFY(!panel().loadList(path));
    QCOMPARE(m_messages, QStringList{"Cannot open file \"" + QDir::toNativeSeparators(path) +
                                     "\". Line 2 holds more than 65536 characters."});
    QCOMPARE(rows(), before);
}

void TestFiltersPage::largeListLoadsInOneInsertion()
{
    QByteArray bytes;
    // The running number makes every row different, so the last one shows that the order and the
    // end of the file are right.
    for (int i = 0; i < 100000; ++i)
        bytes += "Width\r\nWidth1Cond=0;WidthCond=" + QByteArray::number(i) + ";\r\n";
    const QString path = m_dir.filePath("large.filters");
    writeBytes(path, bytes);
    // One insertion for all 100000 rows spares the view an update for each. A reset would also be
    // a single signal, but it would drop the user's selection, so it is ruled out as well.
    QSignalSpy inserted(&host().rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&host().rows, &QAbstractItemModel::modelReset);
    QVERIFY(panel().loadList(path));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(view()->model()->rowCount(), 100000);
    QCOMPARE(rows().last().params, QStringLiteral("Width1Cond=0;WidthCond=99999;"));
}

void TestFiltersPage::columnsAndCaptions()
{
    QTableView *list = view();
    // The description first, taking the width the narrow keyword and parameters leave.
    const QHeaderView *header = list->horizontalHeader();
    // visualIndex() is the place on the screen, which may differ from the column number in the
    // model.
    QCOMPARE(header->visualIndex(FilterListModel::DescriptionColumn), 0);
    QCOMPARE(header->visualIndex(FilterListModel::ParamsColumn), 2);
    QCOMPARE(header->sectionResizeMode(FilterListModel::DescriptionColumn), QHeaderView::Stretch);
    QVERIFY(header->sectionSize(FilterListModel::DescriptionColumn) >
            header->sectionSize(FilterListModel::ParamsColumn));
    QVERIFY(list->showGrid());
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    // Cells are not edited in place; a row is changed through its dialog.
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The parameters are shown as stored, with the blanks at the start and after the ';', so the
    // user sees what a search will read.
    host().rows.setRows(toList({{"Width", "  Width1Cond=0; WidthCond=1;"}}));
    QCOMPARE(list->model()->index(0, 1).data().toString(),
             QStringLiteral("  Width1Cond=0; WidthCond=1;"));
}

// On a small or scaled screen the file dialog of Load List and Save List keeps its buttons in
// sight: it is shrunk to the screen's free area; one that fits is left as it is.
void TestFiltersPage::listDialogFitsTheScreen()
{
    // The free area leaves out task bars and docks, so it can be smaller than the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QFileDialog large;
    large.setOption(QFileDialog::DontUseNativeDialog);
    // Twice the area in both directions, so width and height each have to be reduced.
    large.resize(area.size() * 2);
    FitDialogOnScreen(large, nullptr);
    QVERIFY(large.width() < area.width() && large.height() < area.height());
    // The lower bound rules out a dialog that fits because it was shrunk to something too small to
    // use.
    QVERIFY(large.width() >= area.width() / 2 && large.height() >= area.height() / 2);

    QDialog small;
    // A third of the area fits with room to spare, so the size must come back exactly as it was
    // set.
    small.resize(area.size() / 3);
    FitDialogOnScreen(small, nullptr);
    QCOMPARE(small.size(), area.size() / 3);
}

// Supplies main() with the application object the widgets need. The class with Q_OBJECT is defined
// in this .cpp file, so its .moc has to be included after it.
QTEST_MAIN(TestFiltersPage)
#include "tst_filterspage.moc"
