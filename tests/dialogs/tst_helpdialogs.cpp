// The About box, the Settings dialog and the help page's links, driven as a user would.
#include "../filelist/modaldriver.h"
#include "appsettings.h"
#include "filtercombobox.h"
#include "formattables.h"
#include "helppage.h"
#include "indexfile.h"
#include "linkcatcher.h"
#include "productinfo.h"
#include "tformabout.h"
#include "tformsettings.h"
#include "ui_tformabout.h"
#include "ui_tformsettings.h"

#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace quarrow;

namespace {

const QString kVersion = QStringLiteral("3.24.8.23");

} // namespace

class TestHelpDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aboutBox();
    void aboutLinks();
    void settingsDialog_data();
    void settingsDialog();
    void settingsCancelChangesNothing();
    void settingsRememberPropertiesAndForgetThem();
    void helpPage();
};

void TestHelpDialogs::aboutBox()
{
    // The third argument fixes the date, so the year checked at the end of Label5 below is 2025 in
    // whatever year the test runs.
    TFormAbout about(kVersion, nullptr, QDate(2025, 3, 1));
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    Ui::TFormAbout &ui = about.controls();
    QCOMPARE(ui.Label2->text(), QString("Quarrow"));
    QCOMPARE(ui.Label4->text(), kVersion);
    QVERIFY(ui.Label5->text().endsWith("-2025"));
    QCOMPARE(ui.Label7->text(), QString::fromLatin1(kProductWebPage));
    QCOMPARE(ui.Label9->text(), QString::fromLatin1(kSupportAddress));
    for (QLabel *link : {ui.Label7, ui.Label9}) {
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(link->font().bold());
    }
    // Equal minimum and maximum sizes mean that the user cannot resize the box.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    QVERIFY(!(about.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(ui.BitBtnOk->isDefault());
    // The key goes to the dialog itself, not to the button, so it is the default button that has
    // to turn Return into an accepted result.
    QTest::keyClick(&about, Qt::Key_Return);
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

void TestHelpDialogs::aboutLinks()
{
    // Made before the clicks, since a link clicked without these handlers would go to the
    // desktop's own programs. It notes the links in the order they are opened, and the comparison
    // below relies on that order: the web page first, then the mail. The click on Label8 must add
    // no third entry.
    LinkCatcher links;
    TFormAbout about(kVersion);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.controls().Label7, Qt::LeftButton);
    QTest::mouseClick(about.controls().Label9, Qt::LeftButton);
    QTest::mouseClick(about.controls().Label8, Qt::LeftButton); // a caption, not a link
    QCOMPARE(links.opened,
             QList<QUrl>({QUrl(WebPageLink(kVersion)), QUrl(SupportMailLink(kVersion))}));
}

// Each row gives the stored filter index, the user's choice, and what the dialog must show and
// save. Rows 500 and -1 both stand for an index with no entry: the combo shows -1, and without a
// choice -1 is saved with the masks "*.*".
void TestHelpDialogs::settingsDialog_data()
{
    QTest::addColumn<int>("storedIndex");
    QTest::addColumn<int>("chosenIndex"); // -2: the user chooses nothing
    QTest::addColumn<bool>("confCompleted");
    QTest::addColumn<int>("shownIndex");
    QTest::addColumn<int>("savedIndex");
    QTest::addColumn<QString>("savedMasks");
    QTest::newRow("stored entry kept") << 3 << -2 << true << 3 << 3 << "*.jpg;*.jpeg;*.jpe;*.jif";
    QTest::newRow("JPEG chosen") << 0 << 3 << false << 0 << 3 << "*.jpg;*.jpeg;*.jpe;*.jif";
    QTest::newRow("GIF chosen") << 1 << 2 << true << 1 << 2 << "*.gif";
    QTest::newRow("index out of range") << 500 << -2 << true << -1 << -1 << "*.*";
    QTest::newRow("index -1") << -1 << -2 << false << -1 << -1 << "*.*";
    QTest::newRow("out of range, then chosen") << 500 << 2 << true << -1 << 2 << "*.gif";
}

// Both check boxes start as the opposite of what the row expects at the end, and one click on each
// turns them over. With confCompleted true, ConfCompleted starts false and ends true, while
// SizesAsShown starts true and ends false, so swapping the two boxes would be noticed.
void TestHelpDialogs::settingsDialog()
{
    QFETCH(int, storedIndex);
    QFETCH(int, chosenIndex);
    QFETCH(bool, confCompleted);
    QFETCH(int, shownIndex);
    QFETCH(int, savedIndex);
    QFETCH(QString, savedMasks);
    AppSettings settings;
    settings.ConfCompleted = !confCompleted;
    settings.SizesAsShown = confCompleted;
    settings.DragDropFilterIndex = storedIndex;
    // Masks that belong to no row, so a save that kept the old text would fail against savedMasks.
    // Even the row that keeps its entry 3 must write the JPEG masks anew.
    settings.DragDropFilter = "*.old";
    TFormSettings dialog(settings, AddFilesFilterText());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Ui::TFormSettings &ui = dialog.controls();
    QCOMPARE(ui.FilterComboBox1->count(), int(AddFilesFormats().size()));
    QCOMPARE(ui.FilterComboBox1->currentIndex(), shownIndex);
    QCOMPARE(ui.CheckBoxConfCompleted->isChecked(), !confCompleted);
    ui.CheckBoxConfCompleted->click();
    QCOMPARE(ui.CheckBoxSizesAsShown->isChecked(), confCompleted);
    ui.CheckBoxSizesAsShown->click();
    // -2 marks "no choice" because -1 is already taken: it is the index of a combo with nothing
    // selected.
    if (chosenIndex != -2)
        ui.FilterComboBox1->setCurrentIndex(chosenIndex);
    QTest::mouseClick(ui.BtnOk, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(settings.ConfCompleted, confCompleted);
    QCOMPARE(settings.SizesAsShown, !confCompleted);
    QCOMPARE(settings.DragDropFilterIndex, savedIndex);
    QCOMPARE(settings.DragDropFilter, savedMasks);
    // The saved text must also come through DropMask() unchanged, "*.*" included, as that is the
    // form in which drops use it.
    QCOMPARE(DropMask(settings.DragDropFilter), savedMasks);
}

// Runs the same edits twice, once left by Escape and once by the BitBtn2 button, with new settings
// and a new dialog for each round so that the first cannot affect the second.
void TestHelpDialogs::settingsCancelChangesNothing()
{
    for (const bool byEscape : {false, true}) {
        AppSettings settings;
        settings.DragDropFilterIndex = 1;
        settings.DragDropFilter = "*.old";
        TFormSettings dialog(settings, AddFilesFilterText());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Three edits that differ from the stored values: index 3 against 1, and both boxes
        // cleared while the settings start as true. Writing any of them to the settings before OK
        // would show below.
        dialog.controls().FilterComboBox1->setCurrentIndex(3);
        dialog.controls().CheckBoxConfCompleted->setChecked(false);
        dialog.controls().CheckBoxSizesAsShown->setChecked(false);
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.controls().BitBtn2, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings.DragDropFilterIndex, 1);
        QCOMPARE(settings.DragDropFilter, QString("*.old"));
        QCOMPARE(settings.ConfCompleted, true);
        QCOMPARE(settings.SizesAsShown, true);
    }
}

void TestHelpDialogs::settingsRememberPropertiesAndForgetThem()
{
    const std::filesystem::path file = index::DefaultIndexFile();
    std::filesystem::create_directories(file.parent_path());
    // Two files of 3000 bytes, the second with "-wal" added to its name, make up the 6000 bytes
    // the button must show. Each QFile is closed at the end of its round, so the sizes are on disk
    // before the dialog is built.
    for (const char *suffix : {"", "-wal"}) {
        QFile part(QString::fromStdString(file.native() + suffix));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(QByteArray(3000, 'x'));
    }
    AppSettings settings;
    QVERIFY(settings.RememberProperties);
    TFormSettings dialog(settings, AddFilesFilterText());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    Ui::TFormSettings &ui = dialog.controls();
    QVERIFY(ui.CheckBoxRememberProperties->isChecked());
    // The expected size is formatted with the same QLocale as the program's default, so the check
    // does not depend on the language of the machine.
    QCOMPARE(ui.BtnForgetProperties->text(),
             "Forget remembered properties (" + QLocale().formattedDataSize(6000) + ")");
    QTest::mouseClick(ui.BtnForgetProperties, Qt::LeftButton);
    // Forgetting takes effect at the click, without waiting for OK: the file is gone while the
    // dialog is still open, and the button is disabled as nothing is left to forget.
    QVERIFY(!std::filesystem::exists(file));
    QVERIFY(!ui.BtnForgetProperties->isEnabled());
    QVERIFY(dialog.isVisible());
    ui.CheckBoxRememberProperties->click();
    QTest::mouseClick(ui.BtnOk, Qt::LeftButton);
    QCOMPARE(settings.RememberProperties, false);
}

// Goes through the page's two links, its About box and its settings. The links are written out in
// full here rather than built by the program's own functions, so a change in their form is
// noticed.
void TestHelpDialogs::helpPage()
{
    LinkCatcher links;
    AppSettings settings;
    settings.DragDropFilterIndex = 0;
    HelpPage page(settings, kVersion);
    auto *web = page.findChild<QToolButton *>("ButtonWeb");
    auto *mail = page.findChild<QToolButton *>("ButtonEMail");
    auto *about = page.findChild<QToolButton *>("ButtonAbout");
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QTest::mouseClick(web, Qt::LeftButton);
    QTest::mouseClick(mail, Qt::LeftButton);
    QCOMPARE(links.opened, QList<QUrl>({QUrl("https://www.example.org/quarrow/"
                                             "?clickfrom=quarrow_3.24.8.23"),
                                        QUrl("mailto:support@example.org"
                                             "?subject=Feedback (Quarrow 3.24.8.23)")}));

    QString shownVersion;
    // Runs while the click below is still blocked by the box, which is why it may write to
    // shownVersion by reference. A failed QVERIFY leaves this function alone, not the test;
    // shownVersion then stays empty and the comparison after the click fails too.
    OnNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<TFormAbout *>(modal);
        QVERIFY(box);
        shownVersion = box->controls().Label4->text();
        box->controls().BitBtnOk->click();
    });
    QTest::mouseClick(about, Qt::LeftButton);
    QCOMPARE(shownVersion, kVersion);

    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TFormSettings *>(modal);
        QVERIFY(dialog);
        dialog->controls().FilterComboBox1->setCurrentIndex(3);
        dialog->controls().BtnOk->click();
    });
    // Returns after the driver has pressed OK, so the settings can be compared at once. Index 3
    // must replace the 0 set above and bring the JPEG masks with it.
    page.BitBtnSettingsClick();
    QCOMPARE(settings.DragDropFilterIndex, 3);
    QCOMPARE(settings.DragDropFilter, QString("*.jpg;*.jpeg;*.jpe;*.jif"));
}

// Supplies main(), with a QApplication and the run of the private slots. The moc include after it
// is needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestHelpDialogs)
#include "tst_helpdialogs.moc"
