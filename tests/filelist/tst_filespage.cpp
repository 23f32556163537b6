/*
 * Drives the page that collects files for the list, by its buttons, its folder dialogs, drops and
 * the command line, and also tests the list model by itself. Most tests build a Host, which puts
 * settings, model and page into a shown window. Folder walks run off the GUI thread, so a test
 * sets a spy on scanFinished before it starts one and runs the event loop until the signal
 * arrives. A modal dialog blocks the click that opens it, so its driver is armed first. Results
 * are then read from the model, the table, the label and the settings.
 */
#include "appsettings.h"
#include "customfiltercontrols.h"
#include "deeptree.h"
#include "fakefilepicker.h"
#include "filelistmodel.h"
#include "filename.h"
#include "filespage.h"
#include "formattables.h"
#include "heldwalk.h"
#include "modaldriver.h"
#include "namedcontrols.h"
#include "plainmessage.h"
#include "showntooltip.h"
#include "testfiles.h"
#include "tformbrowsefolder.h"
#include "tformbrowsefolderold.h"
#include "tformcustomfilter.h"

#include <climits>
#include <fcntl.h>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>
#include <unistd.h>

using namespace quarrow;

namespace {

// Keeps the order of the names, which matters because the file lists it is compared with are
// checked in order. An empty list stays empty.
QStringList Under(const QString &root, const QStringList &relative)
{
    QStringList out;
    for (const QString &r : relative)
        out << root + u'/' + r;
    return out;
}

// The page in a plain window that takes drops, as the main window hosts it.
struct Host
{
    // The order of the members counts. Settings and model are built before the page that works on
    // them, and the window comes after them so that it is destroyed first, taking the page with
    // it.
    AppSettings settings;
    FileListModel files;
    QWidget window;
    // Has no parent yet; it becomes a child of the window when the constructor adds it to the
    // layout, and is deleted with it.
    FilesPage *panel = new FilesPage(files, settings);
    // Searches the page for its controls, so it follows the page; the shortcuts below copy its
    // pointers and so follow it in turn.
    NamedControls named{*panel};
    QTableView *view = named.ListView1;
    QLabel *labelFiles = named.LabelFiles;
    QLabel *labelWait = named.LabelWait;
    QLabel *labelPath = named.LabelPath;
    QAbstractButton *add = named.AddBtn;
    QAbstractButton *folder = named.AddFolderBtn;
    QAbstractButton *folderOld = named.AddFolderBtnOld;
    QAbstractButton *remove = named.RemoveBtn;
    QAbstractButton *clear = named.ClearBtn;

    Host()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(panel);
        // Drops are taken by the window around the page, which is why the drop tests send their
        // events to the window and not to the panel.
        panel->acceptDropsOn(&window);
        window.resize(600, 400);
        window.show();
    }

    // Reads the first column through the view's own model, so a table that no longer matches the
    // file list is noticed, which reading the files alone would miss.
    QStringList shownRows() const
    {
        QStringList rows;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            rows << view->model()->index(r, 0).data().toString();
        return rows;
    }
};

// Clicks @p button and, once the folder walk it starts has ended, returns.
void ClickAndWaitForScan(Host &host, QAbstractButton *button)
{
    // The spy exists before the click, because the walk starts within it. wait() sees just the
    // signals that come after it is called, so one already recorded is accepted by its count;
    // otherwise the wait would run its 10 seconds and fail. A failed check here returns from this
    // helper alone, and the calling test goes on, marked as failed.
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(10000));
}

// Plays a whole drop: the window must accept the enter event, then the drop itself. sendEvent()
// runs the handlers before it returns, so the mime data on the stack lives through both. The walk
// that follows is not awaited here, so the caller sets its spy before the call.
void DropUrls(Host &host, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host.window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host.window, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

class TestFilesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void addFolder_data();
    void addFolder();
    void addFolderCancelStoresNothing();
    void folderWithImagesOnlyBelowSaysSo_data();
    void folderWithImagesOnlyBelowSaysSo();
    void addFolderTwiceKeepsEachFileOnce();
    void listKeepsEachFileOnce_data();
    void listKeepsEachFileOnce();
    void listFollowsMovedFiles();
    void addFolderIgnoredWhileItsRequestRuns();
    void addFolderOldStyle();
    void oldStyleTypedFolder();
    void folderTreeShowsRememberedFolderWithFocus();
    void customFilter_data();
    void customFilter();
    void customFilterDisablesFormatCombo();
    void addFilesReplacesAndSorts();
    void addFilesCancelKeepsList();
    void removeSelectedRows();
    void removeNothingSelected();
    void clearAll();
    void dropFoldersAndFiles();
    void dropRefusesForeignLinks();
    void folderTooDeepIsCountedInAMessage();
    void dropKeepsNameBytes();
    void commandLine();
    void closingDuringWalkDiscardsIt();
    void viewFollowsModel();
    void namesThatLookLikeMarkupStayNames();
    void modelSignals();
    void selectionAfterRemoval_data();
    void selectionAfterRemoval();
    void deleteKeyRemoves();

private:
    // One temporary folder for the whole run, removed with the test object; m_root is the folder
    // inside it that init() makes for the current test or data row.
    QTemporaryDir m_dir;
    QString m_root;
};

// Qt Test calls this before each test function and again before each data row.
void TestFilesPage::init()
{
    QVERIFY(m_dir.isValid());
    // Counts up over the run, giving "/t1", "/t2" and so on, so files a test adds to its tree do
    // not turn up in the next one.
    static int round = 0;
    m_root = m_dir.path() + QStringLiteral("/t") + QString::number(++round);
    // Seven files in three levels, in both cases and with one name that is no image. Folders stand
    // before the files in them, because MakeFiles() creates just the folders that are listed.
    MakeFiles(m_root, {"b.jpg", "A.JPG", "c.gif", "notes.txt", "sub/", "sub/d.jpg", "sub/e.gif",
                       "sub/deeper/", "sub/deeper/f.jpg"});
}

// Index 4 is the JPEG entry and must also match "A.JPG"; index 1 takes all files. The expected
// lists are in order, with the top folder's files before those of "sub". A custom filter replaces
// the combo's entry: with "*.gif" and index 4, "c.gif" and "sub/e.gif" come in and no JPEG does.
// An empty custom filter matches nothing, even over index 1.
void TestFilesPage::addFolder_data()
{
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<int>("formatIndex");
    QTest::addColumn<bool>("useCustom");
    QTest::addColumn<QString>("customText");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("jpeg entry, top only")
        << false << 4 << false << "" << QStringList{"A.JPG", "b.jpg"};
    QTest::newRow("jpeg entry, sub-folders")
        << true << 4 << false << ""
        << QStringList{"A.JPG", "b.jpg", "sub/d.jpg", "sub/deeper/f.jpg"};
    QTest::newRow("all files") << false << 1 << false << ""
                               << QStringList{"A.JPG", "b.jpg", "c.gif", "notes.txt"};
    QTest::newRow("custom filter wins over combo")
        << true << 4 << true << "*.gif" << QStringList{"c.gif", "sub/e.gif"};
    QTest::newRow("empty custom filter adds nothing") << true << 1 << true << "" << QStringList{};
}

void TestFilesPage::addFolder()
{
    QFETCH(bool, subFolders);
    QFETCH(int, formatIndex);
    QFETCH(bool, useCustom);
    QFETCH(QString, customText);
    QFETCH(QStringList, expected);

    // The stored check box values are the opposite of what the row chooses, and the folder, index
    // and masks differ from it too. For the first row SubFolder starts true, must be shown ticked,
    // is unticked and must be stored as false, so both the filling in and the storing are seen to
    // work.
    Host host;
    host.settings.AddFolderPath = m_root + "/sub";
    host.settings.SubFolder = !subFolders;
    host.settings.AddFolderIndex = 0;
    host.settings.AddCustomFilter = !useCustom;
    host.settings.CustomFilterTxt = "*.png";

    OnNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFormBrowseFolder *>(w);
        QVERIFY(dialog);
        // Prefilled from the settings.
        QCOMPARE(dialog->folder(), m_root + "/sub");
        QCOMPARE(Find<QCheckBox>(w, "CheckBoxInclude")->isChecked(), !subFolders);
        QCOMPARE(Find<QComboBox>(w, "FilterComboBox1")->currentIndex(), 0);
        QCOMPARE(Find<QCheckBox>(w, "CheckBoxCustomFilter")->isChecked(), !useCustom);
        QCOMPARE(dialog->customFilter().maskList(), QStringLiteral("*.png"));
        // The page counts as busy while the dialog is still open, before any walk has begun.
        QVERIFY(host.panel->isBusy());

        dialog->setFolder(m_root);
        Find<QCheckBox>(w, "CheckBoxInclude")->setChecked(subFolders);
        Find<QComboBox>(w, "FilterComboBox1")->setCurrentIndex(formatIndex);
        Find<QCheckBox>(w, "CheckBoxCustomFilter")->setChecked(useCustom);
        dialog->customFilter().setMaskList(customText);
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
    });
    // The driver above runs inside this click, so its captured locals are alive; the call returns
    // once the walk it confirmed has ended.
    ClickAndWaitForScan(host, host.folder);

    QCOMPARE(host.files.files(), Under(m_root, expected));
    // Checked apart from the model above, so that a table which was not refreshed is caught.
    QCOMPARE(host.shownRows(), Under(m_root, expected));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: %1").arg(expected.size()));
    QCOMPARE(host.settings.AddFolderPath, m_root);
    QCOMPARE(host.settings.SubFolder, subFolders);
    QCOMPARE(host.settings.AddFolderIndex, formatIndex);
    QCOMPARE(host.settings.AddCustomFilter, useCustom);
    QCOMPARE(host.settings.CustomFilterTxt, customText);
    QVERIFY(!host.panel->isBusy());
    // isHidden() asks whether the label itself was hidden, whatever the state of the window around
    // it.
    QVERIFY(host.labelWait->isHidden());
    QVERIFY(host.labelPath->text().isEmpty());
}

// Changes each of the dialog's inputs, then cancels. Neither the list nor one of the five settings
// may take anything over.
void TestFilesPage::addFolderCancelStoresNothing()
{
    Host host;
    host.files.setFiles(QStringList{"kept"});
    host.settings.AddFolderPath = m_root;
    // A copy by value, so the comparison below is with the settings as they were before the
    // dialog.
    const AppSettings before = host.settings;
    OnNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFormBrowseFolder *>(w);
        dialog->setFolder(m_root + "/sub");
        Find<QCheckBox>(w, "CheckBoxInclude")->setChecked(true);
        Find<QComboBox>(w, "FilterComboBox1")->setCurrentIndex(7);
        Find<QCheckBox>(w, "CheckBoxCustomFilter")->setChecked(true);
        dialog->customFilter().setMaskList("*.gif");
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(host.folder, Qt::LeftButton);

    QCOMPARE(host.files.files(), QStringList{"kept"});
    QCOMPARE(host.settings.AddFolderPath, before.AddFolderPath);
    QCOMPARE(host.settings.SubFolder, before.SubFolder);
    QCOMPARE(host.settings.AddFolderIndex, before.AddFolderIndex);
    QCOMPARE(host.settings.AddCustomFilter, before.AddCustomFilter);
    QCOMPARE(host.settings.CustomFilterTxt, before.CustomFilterTxt);
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 1"));
    QVERIFY(!host.panel->isBusy());

    // The request ended, so the button opens the dialog again.
    bool opened = false;
    // A request that was not ended properly would make the page ignore this second click, and
    // opened would stay false.
    OnNextModal([&](QWidget *w) {
        opened = true;
        qobject_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(host.folder, Qt::LeftButton);
    QVERIFY(opened);
}

// The hint is due when nothing was added, sub-folders were left out and a file further down fits
// the mask. "below" with "*.jpg" has just "inner/x.jpg", so 0 are added and it is told; with
// sub-folders that file is added and nothing is said. "sub" has a match of its own, "d.jpg", so
// the deeper "f.jpg" is not mentioned.
void TestFilesPage::folderWithImagesOnlyBelowSaysSo_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("told");

    QTest::newRow("images only below, top only") << "below" << false << "*.jpg" << 0 << true;
    QTest::newRow("images only below, with sub-folders")
        << "below" << true << "*.jpg" << 1 << false;
    QTest::newRow("nothing below either") << "empty" << false << "*.jpg" << 0 << false;
    QTest::newRow("below, but not of the mask") << "below" << false << "*.gif" << 0 << false;
    QTest::newRow("images here and below") << "sub" << false << "*.jpg" << 1 << false;
}

// A folder that adds nothing because its images all lie in sub-folders says so, once.
void TestFilesPage::folderWithImagesOnlyBelowSaysSo()
{
    QFETCH(QString, folder);
    QFETCH(bool, subFolders);
    QFETCH(QString, mask);
    QFETCH(int, added);
    QFETCH(bool, told);
    MakeFiles(m_root, {"below/", "below/inner/", "below/inner/x.jpg", "below/notes.txt", "empty/",
                       "empty/inner/"});
    QStringList messages;
    // Collects the messages in a list in place of showing boxes, which lets the test count them.
    const MessageHandler previous = SetMessageHandler(
        [&messages](QWidget *, MessageKind, const QString &text) { messages << text; });
    // Puts the former handler back even when a check returns early. Left in place, the test's
    // handler would write to a list that no longer exists. Standing after the list, the guard runs
    // before the list is destroyed.
    const auto restore = qScopeGuard([previous] { SetMessageHandler(previous); });
    Host host;
    host.settings.AddFolderPath = m_root + u'/' + folder;
    host.settings.SubFolder = subFolders;
    host.settings.AddCustomFilter = true;
    host.settings.CustomFilterTxt = mask;
    OnNextModal(
        [](QWidget *w) { QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton); });
    ClickAndWaitForScan(host, host.folder);
    QCOMPARE(host.files.rowCount(), added);
    // Counting matters as much as the text: the hint must come once, and in the other rows no
    // message of any kind may come.
    QCOMPARE(messages.size(), told ? 1 : 0);
    if (told)
        QVERIFY2(messages.first().contains("Include sub-folders"), qPrintable(messages.first()));
}

// The second walk of the same folder adds nothing and says how many files were already there.
void TestFilesPage::addFolderTwiceKeepsEachFileOnce()
{
    Host host;
    host.settings.AddFolderPath = m_root;
    host.settings.AddFolderIndex = 4;
    for (int round = 0; round < 2; ++round) {
        // A driver serves one window, so a new one is armed in each round.
        OnNextModal([](QWidget *w) {
            QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
        });
        ClickAndWaitForScan(host, host.folder);
    }
    QCOMPARE(host.files.files(), Under(m_root, {"A.JPG", "b.jpg"}));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 2"));
    QMessageBox *box = nullptr;
    // The box may come up after the walk has ended, so it is looked for again until it is there
    // and visible. The assignment stands inside the macro because the search has to be repeated at
    // each try.
    QTRY_VERIFY((box = host.window.findChild<QMessageBox *>()) && box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("Files already in the list, not added again: 2"));
    box->close();
}

// "listed" counts the entries that were refused, not the files they name. In "twice in one batch"
// the second "/p/a" is refused though the list was empty before, giving 1. In "other spelling" the
// three paths all come down to "/p/a", giving 3, and the list keeps the spelling it had.
void TestFilesPage::listKeepsEachFileOnce_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("listed"); ///< how many added files append() says were there

    QTest::newRow("new files") << QStringList{"/p/a"} << QStringList{"/p/b", "/p/c"}
                               << QStringList{"/p/a", "/p/b", "/p/c"} << 0;
    QTest::newRow("listed again") << QStringList{"/p/a", "/p/b"} << QStringList{"/p/b", "/p/c"}
                                  << QStringList{"/p/a", "/p/b", "/p/c"} << 1;
    QTest::newRow("twice in one batch")
        << QStringList{} << QStringList{"/p/a", "/p/a"} << QStringList{"/p/a"} << 1;
    QTest::newRow("same file, other spelling")
        << QStringList{"/p/a"} << QStringList{"/p//a", "/p/./a", "/q/../p/a"} << QStringList{"/p/a"}
        << 3;
#ifndef Q_OS_WIN
    QTest::newRow("case tells files apart") << QStringList{"/p/a.jpg"} << QStringList{"/p/A.JPG"}
                                            << QStringList{"/p/a.jpg", "/p/A.JPG"} << 0;
#endif
}

void TestFilesPage::listKeepsEachFileOnce()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, added);
    QFETCH(QStringList, list);
    QFETCH(int, listed);
    FileListModel model;
    // Hands over each file twice, so setFiles() has to drop repeats as append() does.
    model.setFiles(first + first);
    QCOMPARE(model.files(), first);
    // The cast gives both sides of QCOMPARE the same type, which the macro asks for.
    QCOMPARE(model.append(added), qsizetype(listed));
    QCOMPARE(model.files(), list);
    // A removed file can be added again.
    model.removeRowList({0});
    // The answer 0 shows that the removed path counts as new again; a model that still remembered
    // it would refuse it and answer 1.
    QCOMPARE(model.append({list.first()}), qsizetype(0));
    QCOMPARE(model.rowCount(), list.size());
}

// After a move the list names the new paths; one moved onto a listed path stays once; a file
// put in the trash leaves the list.
void TestFilesPage::listFollowsMovedFiles()
{
    FileListModel model;
    model.setFiles({"/p/a", "/p/b", "/p/c", "/q/c", "/p/d"});
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Three moves in one call: "/p/a" gets its new name, "/p/c" moves onto "/q/c", which is listed
    // already, and "/p/x" is not in the list and changes nothing. Five rows become four, with
    // "/q/c" once.
    model.renameFiles({"/p/a", "/p/c", "/p/x"}, {"/q/a", "/q/c", "/q/x"});
    QCOMPARE(model.files(), (QStringList{"/q/a", "/p/b", "/q/c", "/p/d"}));
    // The renamed rows are reported together, in one signal.
    QCOMPARE(changed.size(), 1);
    // The old name "/p/a" is free again and is added, while the new name "/q/a" is found and
    // counted, hence 1. It also puts "/p/a" at the end for the removal below, which must take it
    // and "/p/b" and pass over "/nowhere".
    QCOMPARE(model.append({"/p/a", "/q/a"}), qsizetype(1));
    model.removeFiles({"/p/b", "/p/a", "/nowhere"});
    QCOMPARE(model.files(), (QStringList{"/q/a", "/q/c", "/p/d"}));
}

void TestFilesPage::addFolderIgnoredWhileItsRequestRuns()
{
    Host host;
    host.settings.AddFolderPath = m_root;
    host.settings.AddFolderIndex = 1;
    host.settings.SubFolder = true;
    int dialogs = 0;
    OnNextModal([&](QWidget *w) {
        ++dialogs;
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
    });
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    // Called directly instead of clicked. It returns when the driver has pressed OK, with the walk
    // begun but its result not yet delivered.
    host.panel->AddFolderBtnClick();
    // The walk's end reaches the panel only through the event loop, so it still runs here:
    // the same button is ignored, the other style is not.
    QVERIFY(host.panel->isScanning());
    // No driver is armed for this call: a second dialog of the same style would stay open with
    // nothing to answer it.
    host.panel->AddFolderBtnClick();
    OnNextModal([&](QWidget *w) {
        ++dialogs;
        qobject_cast<QDialog *>(w)->reject();
    });
    host.panel->AddFolderBtnOldClick();
    // One dialog for the first request and one for the other style; the ignored call added none.
    QCOMPARE(dialogs, 2);
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    // All seven files of init(), as index 1 takes any name and sub-folders are included; the
    // cancelled second dialog changes nothing.
    QCOMPARE(host.files.files().size(), 7);
}

// The older dialog takes a typed path. It starts from a remembered folder that does not exist and
// a custom filter that is switched on, so its edit is empty and its format list is disabled.
void TestFilesPage::addFolderOldStyle()
{
    Host host;
    host.settings.AddFolderPath = "/remembered";
    host.settings.AddFolderIndex = 4;
    host.settings.SubFolder = false;
    host.settings.AddCustomFilter = true;
    host.settings.CustomFilterTxt = "*.gif";

    OnNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFormBrowseFolderOld *>(w);
        QVERIFY(dialog);
        auto *edit = Find<QLineEdit>(w, "DirectoryEdit1");
        auto *ok = Find<QPushButton>(w, "BitBtnOk");
        // A remembered folder that is gone leaves the edit empty, with its hint.
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->placeholderText(), QStringLiteral("... choose the folder ..."));
        QCOMPARE(Find<QComboBox>(w, "FilterComboBox1")->currentIndex(), 0);
        QVERIFY(!Find<QComboBox>(w, "FilterComboBox1")->isEnabled());
        QCOMPARE(dialog->customFilter().maskList(), QStringLiteral("*.gif"));
        QVERIFY(!Find<QCheckBox>(w, "CheckBoxInclude")->isChecked());
        QVERIFY(!ok->isEnabled());
        // Blanks alone do not count as a folder, so OK stays disabled until a real path is
        // entered.
        edit->setText(QStringLiteral("  "));
        QVERIFY(!ok->isEnabled());
        edit->setText(m_root);
        QVERIFY(ok->isEnabled());
        Find<QCheckBox>(w, "CheckBoxInclude")->setChecked(true);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ClickAndWaitForScan(host, host.folderOld);

    // "*.gif" with sub-folders finds one file at the top and one in "sub"; the JPEG index 4 in the
    // settings has no say while the custom filter is on.
    QCOMPARE(host.files.files(), Under(m_root, {"c.gif", "sub/e.gif"}));
    QCOMPARE(host.settings.SubFolder, true);
    QCOMPARE(host.settings.AddCustomFilter, true);
    QCOMPARE(host.settings.CustomFilterTxt, QStringLiteral("*.gif"));
    QCOMPARE(host.settings.AddFolderPath, m_root);
    // Stays 4 although the disabled combo showed entry 0: confirming the dialog with a custom
    // filter does not overwrite the remembered format.
    QCOMPARE(host.settings.AddFolderIndex, 4);

    // The next time the dialog shows the folder added last, ready to be confirmed.
    QString shown;
    bool okEnabled = false;
    OnNextModal([&](QWidget *w) {
        shown = Find<QLineEdit>(w, "DirectoryEdit1")->text();
        okEnabled = Find<QPushButton>(w, "BitBtnOk")->isEnabled();
        qobject_cast<QDialog *>(w)->reject();
    });
    QTest::mouseClick(host.folderOld, Qt::LeftButton);
    QCOMPARE(shown, QDir::toNativeSeparators(m_root));
    QVERIFY(okEnabled);
}

// A typed "~" is the home folder; a folder that does not exist is named, and the dialog stays.
void TestFilesPage::oldStyleTypedFolder()
{
    // The home folder here is the one the test program has set up for itself, so "~/typed" leads
    // there and not to the user's files.
    const QString home = QDir::homePath() + QStringLiteral("/typed");
    MakeFiles(home, {"x.gif"});
    // Removes the folder on any way out of the test, a failed check included, as it lies outside
    // the temporary folder.
    const auto cleanup = qScopeGuard([&home] { QDir(home).removeRecursively(); });
    Host host;
    host.settings.AddCustomFilter = false;
    QString message;
    bool stayed = false;
    OnNextModal([&](QWidget *w) {
        auto *edit = Find<QLineEdit>(w, "DirectoryEdit1");
        edit->setText(m_root + "/nowhere");
        // Armed inside the first driver, before the click that brings up the message. The browse
        // dialog is passed as the window to pass over, because it is still the active modal one
        // and would otherwise be taken for the message box.
        OnNextModal(
            [&](QWidget *box) {
                message = box->findChild<QLabel *>("qt_msgbox_label")->text();
                qobject_cast<QDialog *>(box)->accept();
            },
            w);
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
        // Read after the message box has been answered: a folder that was not found must leave the
        // dialog open, so that the path can be corrected and confirmed with the second click.
        stayed = w->isVisible();
        edit->setText(QStringLiteral("~/typed"));
        QTest::mouseClick(Find<QPushButton>(w, "BitBtnOk"), Qt::LeftButton);
    });
    ClickAndWaitForScan(host, host.folderOld);
    QCOMPARE(message, "Folder not found\n\"" + m_root + "/nowhere\"");
    QVERIFY(stayed);
    QCOMPARE(host.files.files(), QStringList{home + "/x.gif"});
}

void TestFilesPage::folderTreeShowsRememberedFolderWithFocus()
{
    // Enough folders sort before the remembered one to push it below the first screen.
    QStringList names;
    // Padded to two digits, "a00" to "a59", so that the names sort in the order they are made.
    for (int i = 0; i < 60; ++i)
        names << QStringLiteral("a%1/").arg(i, 2, 10, QLatin1Char('0'));
    names.append({"zz/", "zz/target/"});
    MakeFiles(m_root, names);
    AppSettings settings;
    settings.AddFolderPath = m_root + "/zz/target";

    TFormBrowseFolder dialog(settings);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.folder(), m_root + "/zz/target");

    auto *tree = Find<QTreeView>(&dialog, "JvDirectoryListBox1");
    // Without an active window there is no focus widget to compare, so the activation is awaited
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), tree);
    QCOMPARE(QAccessible::queryAccessibleInterface(tree)->text(QAccessible::Name), "Folders");
    const auto *folders = qobject_cast<const QFileSystemModel *>(tree->model());
    QVERIFY(folders);
    // Every sibling read and sorted, and the remembered folder still in sight: its row, from
    // where its name starts (the column is as wide as the longest name of the tree).
    const auto inSight = [tree] {
        const QRect row = tree->visualRect(tree->currentIndex());
        const QRect shown = tree->viewport()->rect();
        return shown.contains(row.topLeft()) && shown.contains(row.bottomLeft());
    };
    // The 62 rows are the 60 numbered folders, "sub" and "zz"; files do not count, as the tree
    // holds folders alone. "zz" sorts last, at row 61. The names arrive and are sorted while the
    // event loop runs, so the three conditions are tried together until they hold at once.
    QTRY_VERIFY(folders->rowCount(folders->index(m_root)) == 62 &&
                folders->index(m_root + "/zz").row() == 61 && inSight());
    // Asked a second time because rows put in above the current one must not change which folder
    // is chosen.
    QCOMPARE(dialog.folder(), m_root + "/zz/target");
}

// "ticked" is what the list shows when it opens, "toggle" the rows then turned over, and "after"
// the text once the dialog closes. One mask is enough to tick its group, and confirming writes the
// whole group: "*.tiff" ticks row 0 and comes back as six masks.
void TestFilesPage::customFilter_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<int>>("toggle");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QString>("after");

    const QString tiff = "*.tif;*.tiff;*.fax;*.g3n;*.g3f;*.xif";
    QTest::newRow("one mask ticks its group")
        << "*.tiff" << QList<int>{} << true << QList<int>{0} << tiff;
    QTest::newRow("tiff and gif ticked")
        << "" << QList<int>{0, 1} << true << QList<int>{} << tiff + ";*.gif";
    // "*.JPG" does not match its lower-case group and "*.foo" belongs to none, so row 1, GIF, is
    // the one tick. Confirming builds the text from the ticks and loses the other two; the
    // cancelled row below starts from the same text and keeps it whole.
    QTest::newRow("upper-case and unknown masks dropped")
        << "*.JPG;*.gif;*.foo" << QList<int>{} << true << QList<int>{1} << "*.gif";
    QTest::newRow("cancel keeps the text")
        << "*.JPG;*.gif;*.foo" << QList<int>{2} << false << QList<int>{1} << "*.JPG;*.gif;*.foo";
    QTest::newRow("nothing ticked gives empty text")
        << "*.png" << QList<int>{7} << true << QList<int>{7} << "";
    // The text follows the order of the list, not the order typed: GIF comes first in the old text
    // and last in the new one.
    QTest::newRow("groups come back in list order")
        << "*.gif;*.tif" << QList<int>{} << true << QList<int>{0, 1} << tiff + ";*.gif";
    QTest::newRow("trailing separator ignored")
        << "*.wmv;" << QList<int>{} << true << QList<int>{25} << "*.wmv";
}

void TestFilesPage::customFilter()
{
    QFETCH(QString, before);
    QFETCH(QList<int>, toggle);
    QFETCH(bool, confirm);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, after);

    AppSettings settings;
    settings.CustomFilterTxt = before;
    TFormBrowseFolder dialog(settings);
    dialog.show();

    QList<int> seen;
    OnNextModal([&](QWidget *w) {
        auto *list = Find<QListWidget>(w, "JvCheckListBox1");
        QCOMPARE(list->count(), 26);
        for (int i = 0; i < list->count(); ++i) {
            // The ticks are noted before any is changed, so they show how the old text was read.
            if (list->item(i)->checkState() == Qt::Checked)
                seen << i;
        }
        for (int i : toggle) {
            QListWidgetItem *item = list->item(i);
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        QTest::mouseClick(Find<QPushButton>(w, confirm ? "BitBtnOk" : "BitBtnCancel"),
                          Qt::LeftButton);
    });
    // The browse dialog was opened with show() and does not block; it is this click that waits,
    // until the filter dialog has been driven and closed.
    QTest::mouseClick(dialog.findChild<QPushButton *>("ButtonCustomFilter"), Qt::LeftButton);
    QCOMPARE(seen, ticked);
    QCOMPARE(dialog.customFilter().maskList(), after);
}

// Both browse dialogs must link the check box and the combo in the same way. With use true the
// combo starts disabled and one click on the box enables it; with use false it is the other way
// round.
void TestFilesPage::customFilterDisablesFormatCombo()
{
    for (bool use : {true, false}) {
        AppSettings settings;
        settings.AddCustomFilter = use;
        TFormBrowseFolderOld old(settings);
        TFormBrowseFolder browse(settings);
        // The list type is spelled out because the two pointers have different types, from which
        // the loop could not work out a common one.
        for (QDialog *d : std::initializer_list<QDialog *>{&old, &browse}) {
            d->show();
            auto *combo = Find<QComboBox>(d, "FilterComboBox1");
            auto *check = Find<QCheckBox>(d, "CheckBoxCustomFilter");
            QCOMPARE(combo->isEnabled(), !use);
            check->click();
            QCOMPARE(combo->isEnabled(), use);
        }
    }
}

void TestFilesPage::addFilesReplacesAndSorts()
{
    Host host;
    // Must be gone at the end: adding files replaces the list, whereas a walk or a drop adds to
    // it.
    host.files.setFiles(QStringList{"/from/a/folder.jpg"});
    host.settings.AddFilePath = m_root;
    host.settings.OpenFilterIndex = 4;
    MakeFiles(m_root, {"D.gif"}); // sorts between "c" and "n" only when case is ignored
    FakeFilePicker picker;
    // The names are given out of order so that the sorting is visible, and the filter answered is
    // the last one, at position 57. The stored index counts from one, so 58 is expected in the
    // settings.
    picker.answer(Under(m_root, {"b.jpg", "D.gif", "c.gif", "A.JPG"}),
                  AddFilesNameFilters().at(57));
    QTest::mouseClick(host.add, Qt::LeftButton);
    // What the page asked for: index 4 must have been turned into the JPEG entry, and the
    // remembered folder must be the starting point.
    const FilePickRequest asked = picker.last();
    QCOMPARE(asked.mode, FilePickRequest::Mode::OpenFiles);
    QCOMPARE(asked.nameFilters.size(), 58);
    QCOMPARE(asked.folder, m_root);
    QVERIFY(asked.selectedNameFilter.startsWith("JPEG Bitmap (*.jpg;"));
    // The dialog made of it shows the captions alone.
    QFileDialog dialog;
    SetUpFileDialog(dialog, asked);
    QCOMPARE(dialog.fileMode(), QFileDialog::ExistingFiles);
    QCOMPARE(dialog.directory().absolutePath(), m_root);
    QVERIFY(dialog.testOption(QFileDialog::HideNameFilterDetails));
    // The dialog's entry is the caption without its masks, so it is the beginning of the full
    // entry and not equal to it.
    QVERIFY(asked.selectedNameFilter.startsWith(dialog.selectedNameFilter()));

    QCOMPARE(host.files.files(), Under(m_root, {"A.JPG", "b.jpg", "c.gif", "D.gif"}));
    QCOMPARE(host.settings.OpenFilterIndex, 58);
    QCOMPARE(host.settings.AddFilePath, m_root);
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 4"));
}

void TestFilesPage::addFilesCancelKeepsList()
{
    Host host;
    host.files.setFiles(QStringList{"x", "y", "z"});
    host.panel->RefreshFileView(false);
    // Selects a row so that the last check means something: the selection is gone after a
    // cancelled request, although the files stay.
    host.view->selectRow(1);
    host.settings.OpenFilterIndex = 99; // out of range: the first entry is offered
    FakeFilePicker picker;              // answers "cancelled"
    QTest::mouseClick(host.add, Qt::LeftButton);
    QCOMPARE(picker.last().selectedNameFilter, AddFilesNameFilters().at(0));
    QCOMPARE(host.files.files(), (QStringList{"x", "y", "z"}));
    // The index that fits no entry is left as it is, since a cancelled dialog stores nothing.
    QCOMPARE(host.settings.OpenFilterIndex, 99);
    QVERIFY(!host.view->selectionModel()->hasSelection());
}

void TestFilesPage::removeSelectedRows()
{
    Host host;
    host.files.setFiles(QStringList{"r0", "r1", "r2", "r3", "r4", "r5", "r6"});
    host.panel->RefreshFileView(true);
    // Two rows with others between them. Removing row 2 moves "r5" up to row 4, so going on with
    // the old number 5 would take "r6" instead; the expected list still has "r6" and lacks "r5".
    host.view->selectionModel()->select(host.view->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    host.view->selectionModel()->select(host.view->model()->index(5, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::mouseClick(host.remove, Qt::LeftButton);
    QCOMPARE(host.files.files(), (QStringList{"r0", "r1", "r3", "r4", "r6"}));
    QCOMPARE(host.shownRows(), host.files.files());
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 5"));
}

void TestFilesPage::removeNothingSelected()
{
    Host host;
    host.files.setFiles(QStringList{"a", "b"});
    // With no selection the button must not fall back on a current or first row.
    QTest::mouseClick(host.remove, Qt::LeftButton);
    QCOMPARE(host.files.files(), (QStringList{"a", "b"}));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 2"));
    QCOMPARE(host.view->model()->rowCount(), 2);
}

void TestFilesPage::clearAll()
{
    Host host;
    // The first click meets an empty list, which must be harmless and still give a proper count in
    // the label.
    QTest::mouseClick(host.clear, Qt::LeftButton);
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 0"));
    host.files.setFiles(QStringList{"a", "b"});
    host.panel->RefreshFileView(false);
    QTest::mouseClick(host.clear, Qt::LeftButton);
    QVERIFY(host.files.files().isEmpty());
    QCOMPARE(host.view->model()->rowCount(), 0);
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 0"));
}

void TestFilesPage::dropFoldersAndFiles()
{
    Host host;
    host.settings.SubFolder = false; // drops always walk every sub-folder
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    // Dropped files keep the order of the drop and are not sorted as picked ones are: "c.gif"
    // comes first and "b.jpg" last, with the files of "sub" between them in name order.
    // "notes.txt" is no image and is left out by the default masks, so five files remain.
    DropUrls(host,
             {QUrl::fromLocalFile(m_root + "/c.gif"), QUrl::fromLocalFile(m_root + "/sub"),
              QUrl::fromLocalFile(m_root + "/notes.txt"), QUrl::fromLocalFile(m_root + "/b.jpg")});
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    QCOMPARE(host.files.files(),
             Under(m_root, {"c.gif", "sub/d.jpg", "sub/deeper/f.jpg", "sub/e.gif", "b.jpg"}));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 5"));
    QVERIFY(!host.panel->isBusy());

    // A chosen drag and drop filter replaces the default masks.
    host.settings.DragDropFilter = "*.txt";
    DropUrls(host, {QUrl::fromLocalFile(m_root)});
    // Waits without looking at the count, which is already 1 from the first drop and would let the
    // test go on before this walk had ended.
    QVERIFY(finished.wait(10000));
    QCOMPARE(host.files.files().last(), m_root + "/notes.txt");
    // The walk covers the whole tree, but "*.txt" lets in just one name, so five files become six.
    QCOMPARE(host.files.files().size(), 6);
}

// The one folder whose path is too long to open is not lost in silence: a message counts it.
void TestFilesPage::folderTooDeepIsCountedInAMessage()
{
    QTemporaryDir dir;
    // Declared after the temporary folder, so it runs before that folder's own removal and takes
    // the deep chain apart step by step.
    const auto cleanup = qScopeGuard([&] { deeptree::removeChain(dir.path(), "dd"); });
    // A level adds three bytes to the path, a slash and "dd", so a third of PATH_MAX plus 50
    // levels goes past the limit by about 150 bytes, and the root's own length comes on top. The
    // file lies at the first level, where it can still be reached.
    QVERIFY(deeptree::makeChain(dir.path(), "dd", PATH_MAX / 3 + 50, {1}));
    Host host;
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    DropUrls(host, {QUrl::fromLocalFile(dir.path())});
    QVERIFY(finished.count() == 1 || finished.wait(30000));
    QCOMPARE(host.files.files(), QStringList{dir.path() + "/dd/f.jpg"});
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = host.window.findChild<QMessageBox *>()) && box->isVisible());
    // The count is 1 although many folders lie deeper: the walk stops at the first one it cannot
    // open and does not get to the rest.
    QVERIFY2(box->text().endsWith(QStringLiteral(": 1")), qPrintable(box->text()));
    box->close();
}

void TestFilesPage::dropRefusesForeignLinks()
{
    Host host;
    QMimeData mime;
    mime.setUrls({QUrl("https://example.org/a.jpg")});
    // Refused at the enter event, so no drop event has to be tried: a link to a web page names no
    // local file.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&host.window, &enter);
    QVERIFY(!enter.isAccepted());
}

void TestFilesPage::dropKeepsNameBytes()
{
    // A Latin-1 name: its link carries the byte as %E9, which is no UTF-8.
    const QByteArray bytes = QFile::encodeName(m_root) + "/caf\xe9.jpg";
    // Made with the system call, as a name handed over as raw bytes does not pass through a text
    // encoding on its way to the disk.
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    Host host;
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    // Percent-encodes the bytes as they are and leaves out the slashes, which have to go on
    // parting the folders.
    DropUrls(host, {QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"))});
    QVERIFY(finished.count() == 1 || finished.wait(10000));
    ::unlink(bytes.constData());
    QCOMPARE(host.files.files().size(), 1);
    // Compared as bytes, after the listed name has been turned back into a file name. A name
    // decoded as UTF-8 with a replacement character would not give the E9 byte again.
    QCOMPARE(EncodeFileName(host.files.files().first()), bytes);
}

void TestFilesPage::commandLine()
{
    Host host;
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    host.panel->ProcessCommandLine(
        {m_root + "/sub", m_root + "/A.JPG", m_root + "/notes.txt", m_root + "/missing.jpg"});
    // Walked off the GUI thread, like a drop: a folder as large as /proc holds no window back.
    QVERIFY(host.panel->isScanning());
    // A plain wait is enough: the event loop has not run since the call, so the signal cannot have
    // come yet.
    QVERIFY(finished.wait(10000));
    // Case is kept: file names differ by case here.
    QCOMPARE(host.files.files(),
             Under(m_root, {"sub/d.jpg", "sub/deeper/f.jpg", "sub/e.gif", "A.JPG"}));
    // "notes.txt" is left out by the masks and "missing.jpg" does not exist, so three files from
    // "sub" and "A.JPG" make four.
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 4"));
    QCOMPARE(host.view->model()->rowCount(), 4);
}

void TestFilesPage::closingDuringWalkDiscardsIt()
{
    Host host;
    host.files.setFiles(QStringList{"before"});
    // Set up before the drop that starts the walk, and declared after the host, so its hook is
    // taken away before the page is destroyed.
    HeldWalk walk;
    DropUrls(host, {QUrl::fromLocalFile(m_root)});
    QVERIFY(host.panel->isScanning());
    // The walk is now known to be under way; closing before that would prove nothing about
    // stopping it.
    QVERIFY(walk.waitUntilHeld());
    host.panel->shutdown();
    // Asked straight after shutdown(), which therefore has to cancel the walk and also wait until
    // it has noticed.
    QVERIFY2(walk.cancelSeen(), "closing did not cancel the walk");
    QVERIFY(!host.panel->isScanning());
    // Gives anything still queued the chance to arrive, so a late result of the walk would show in
    // the list.
    QCoreApplication::processEvents();
    QCOMPARE(host.files.files(), QStringList{"before"});
    // Nothing new starts once closing.
    host.panel->JvDropTarget1DragDrop({m_root});
    QVERIFY(!host.panel->isScanning());
}

void TestFilesPage::viewFollowsModel()
{
    Host host;
    host.files.setFiles(QStringList{"one", "two"});
    // The table and the label must follow from the model's signals alone, as the test does not ask
    // the page for a refresh.
    QCOMPARE(host.shownRows(), (QStringList{"one", "two"}));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 2"));
    host.files.append({"three"});
    QCOMPARE(host.shownRows(), (QStringList{"one", "two", "three"}));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: 3"));
    QCOMPARE(host.view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File"));
    // Rows of a deep folder differ only at their end: the middle gives way, the path is a hint.
    QCOMPARE(host.view->textElideMode(), Qt::ElideMiddle);
    QCOMPARE(host.view->model()->index(2, 0).data(Qt::ToolTipRole).toString(), "three");
}

void TestFilesPage::namesThatLookLikeMarkupStayNames()
{
    Host host;
    const QString picture = m_root + u'/' + MarkupName;
    // The same name with "png" replaced by "txt": the masks take the first and refuse the second,
    // which gives one file for the tooltip and one for the warning.
    const QString text = picture.chopped(3) + "txt";
    MakeFiles(m_root, {MarkupName, MarkupName.chopped(3) + "txt"});
    QSignalSpy finished(host.panel, &FilesPage::scanFinished);
    host.panel->ProcessCommandLine({picture, text});
    QVERIFY(finished.wait(10000));
    QCOMPARE(host.files.files(), QStringList{picture});
    // Were the name taken for markup, the tags would be missing from the text the tooltip draws,
    // and it would not equal the path.
    QCOMPARE(ShownToolTip(host.view, host.view->model()->index(0, 0)), picture);
    // The name the mask left out, in a warning.
    QMessageBox *box = nullptr;
    QTRY_VERIFY((box = host.window.findChild<QMessageBox *>()) && box->isVisible());
    QVERIFY2(box->text().endsWith(text), qPrintable(box->text()));
    // Plain text is asked for explicitly, since a message box left to guess may treat such a name
    // as rich text.
    QCOMPARE(box->textFormat(), Qt::PlainText);
    box->close();
}

void TestFilesPage::modelSignals()
{
    FileListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.append({"a", "b", "c", "d", "e", "f"});
    QCOMPARE(inserted.count(), 1);
    // Arguments 1 and 2 of the row signals are the first and the last row, so six new rows are
    // reported as 0 to 5. The empty append after this must send no signal.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 5);
    model.append({});
    QCOMPARE(inserted.count(), 1);

    // Each run of rows goes with one signal, the last run first, so row numbers stay true.
    model.removeRowList({5, 1, 2, 2, 99, -1});
    // Rows 1, 2 and 5 go, which are "b", "c" and "f". The second 2 has no effect, nor have 99 and
    // -1, which lie outside the list. Rows 1 and 2 touch and form one run, so there are two
    // signals.
    QCOMPARE(model.files(), (QStringList{"a", "d", "e"}));
    QCOMPARE(removed.count(), 2);
    QCOMPARE((QList<int>{removed.at(0).at(1).toInt(), removed.at(0).at(2).toInt()}),
             (QList<int>{5, 5}));
    QCOMPARE((QList<int>{removed.at(1).at(1).toInt(), removed.at(1).at(2).toInt()}),
             (QList<int>{1, 2}));
    // Three rows are left, so five from row 2 on would pass the end. The call is refused as a
    // whole and sends no signal, which is why clear() brings the count to just 3.
    QVERIFY(!model.removeRows(2, 5));
    model.clear();
    QCOMPARE(removed.count(), 3);
    QCOMPARE(model.rowCount(), 0);
}

// The last column holds names and not row numbers. In the first row "r1", "r5" and "r7" stay
// selected while they move up to rows 0, 2 and 4.
void TestFilesPage::selectionAfterRemoval_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("removed");
    QTest::addColumn<QStringList>("stillSelected");

    QTest::newRow("others keep their selection")
        << 8 << QList<int>{1, 5, 7} << QList<int>{0, 3, 4} << QStringList{"r1", "r5", "r7"};
    QTest::newRow("selected rows removed")
        << 8 << QList<int>{2, 3} << QList<int>{3, 2, 6} << QStringList{};
    QTest::newRow("part of the selection removed")
        << 8 << QList<int>{2, 3, 4} << QList<int>{3} << QStringList{"r2", "r4"};
    // Every second row from 0 to 398 makes 200 separate runs. "r1" and "r3" stay in the list, but
    // their selection is expected to be lost.
    QList<int> everyOther;
    for (int row = 0; row < 400; row += 2)
        everyOther << row;
    // Very many separate runs: the list is shown anew and nothing stays selected.
    QTest::newRow("many runs") << 400 << QList<int>{1, 3} << everyOther << QStringList{};
}

// The selection follows the files, never the row numbers: no other file is ever selected.
void TestFilesPage::selectionAfterRemoval()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, removed);
    QFETCH(QStringList, stillSelected);

    Host host;
    QStringList files;
    for (int row = 0; row < rows; ++row)
        files << QStringLiteral("r%1").arg(row);
    host.files.setFiles(files);
    for (int row : selected)
        host.view->selectionModel()->select(host.view->model()->index(row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
    // Removed through the model and not with the button, so the selection has to be kept by the
    // way the view answers the model's signals.
    host.files.removeRowList(removed);

    QStringList shown;
    for (const QModelIndex &index : host.view->selectionModel()->selectedRows())
        shown << index.data().toString();
    // Sorted because the selection model gives no fixed order; the names that can remain have one
    // digit, so sorting as text fits the expected lists.
    shown.sort();
    QCOMPARE(shown, stillSelected);
    // The set drops repeated numbers, so the expected count holds for a data row that names a line
    // twice.
    QCOMPARE(host.files.rowCount(), rows - int(QSet<int>(removed.begin(), removed.end()).size()));
    QCOMPARE(host.labelFiles->text(), QStringLiteral("Files: %1").arg(host.files.rowCount()));
}

void TestFilesPage::deleteKeyRemoves()
{
    Host host;
    host.files.setFiles(QStringList{"a", "b", "c"});
    // The key is meant for the table, so the table gets the focus as it would with a user.
    host.view->setFocus();
    host.view->selectRow(1);
    QTest::keyClick(host.view, Qt::Key_Delete);
    QCOMPARE(host.files.files(), (QStringList{"a", "c"}));
    // The row that moves up into the place of "b" must not take over its selection, or a second
    // press of Delete would remove "c" as well.
    QVERIFY(!host.view->selectionModel()->hasSelection());
}

QTEST_MAIN(TestFilesPage)
#include "tst_filespage.moc"
