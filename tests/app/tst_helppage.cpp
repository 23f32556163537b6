// The help page of the main window: its links carry the window's version text, and its About
// and Settings dialogs open in the window's language.
#include "../dialogs/linkcatcher.h"
#include "../filelist/modaldriver.h"
#include "namedcontrols.h"
#include "tformabout.h"
#include "tformsettings.h"
#include "tquarrow_form1.h"
#include "ui_tformabout.h"
#include "ui_tformsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

using namespace quarrow;

// Both tests need the language files that initTestCase() puts beside the test program, and each
// opens a window of its own.
class TestHelpPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void links();
    void dialogsInTheWindowsLanguage();
};

void TestHelpPage::initTestCase()
{
    for (const QString name : {"English.lng", "Russian.lng"}) {
        const QString target = QDir(QCoreApplication::applicationDirPath()).filePath(name);
        // QFile::copy() does not overwrite, so a file left by an earlier run would make the copy
        // fail.
        QFile::remove(target);
        QVERIFY(QFile::copy(QDir(QUARROW_LANGUAGE_DIR).filePath(name), target));
    }
}

void TestHelpPage::links()
{
    // Has to exist before the buttons are clicked, as it collects the opened links in place of a
    // browser or mail program.
    LinkCatcher links;
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    QTest::mouseClick(ui.BtnHelp, Qt::LeftButton);
    QTest::mouseClick(ui.ButtonWeb, Qt::LeftButton);
    QTest::mouseClick(ui.ButtonEMail, Qt::LeftButton);
    QCOMPARE(window.versionText(), QString("3.24.8.23"));
    // The page sends people to Settings by the caption of the button beside "Help".
    const QString sizes = window.findChild<QLabel *>("LabelSizesAsShown")->text();
    // The expected phrase is built from the buttons' present captions, so renaming a button
    // without changing the help text fails here.
    QVERIFY2(sizes.contains('"' + ui.BitBtnSettings->text() + "\" (the button beside \"" +
                            ui.BtnHelp->text() + '"'),
             qPrintable(sizes));
    QCOMPARE(
        links.opened,
        QList<QUrl>({QUrl("https://www.example.org/quarrow/?clickfrom=quarrow_3.24.8.23"),
                     QUrl("mailto:support@example.org?subject=Feedback (Quarrow 3.24.8.23)")}));
}

void TestHelpPage::dialogsInTheWindowsLanguage()
{
    TQuarrow_Form1 window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const NamedControls ui(window);
    // Looks up the item's data, not its visible text; -1 means that the language is not offered.
    const int russian = ui.ComboBoxLang->findData("Russian");
    QVERIFY(russian >= 0);
    ui.ComboBoxLang->setCurrentIndex(russian);
    // Called by hand because setCurrentIndex() does not emit activated(), the signal of a user's
    // choice.
    window.ComboBoxLangChange();
    QCOMPARE(ui.LabelHowTo->text(), QString("Как найти изображения"));

    QString product, version;
    // Registered before the click, since a modal dialog keeps the click from returning until it is
    // closed. The callback therefore copies the texts out and closes the dialog itself; its checks
    // leave only the callback.
    OnNextModal([&](QWidget *modal) {
        auto *about = qobject_cast<TFormAbout *>(modal);
        QVERIFY(about);
        product = about->controls().Label1->text();
        version = about->controls().Label4->text();
        about->accept();
    });
    QTest::mouseClick(ui.ButtonAbout, Qt::LeftButton);
    QCOMPARE(product, QString("Название продукта :"));
    QCOMPARE(version, window.versionText());

    // "Settings" sits beside "Help" and opens the dialog on the window's settings.
    QVERIFY(ui.BitBtnSettings->isVisible());
    QCOMPARE(ui.BitBtnSettings->parentWidget(), ui.BtnHelp->parentWidget());
    QCOMPARE(ui.BitBtnSettings->text(), QString("Настройки"));
    // Index 2 must travel from the settings into the dialog, and index 3, chosen there, back again
    // on OK. Two different numbers show both directions.
    window.settings().DragDropFilterIndex = 2;
    int shownIndex = -1;
    QString caption;
    OnNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TFormSettings *>(modal);
        QVERIFY(dialog);
        shownIndex = dialog->controls().FilterComboBox1->currentIndex();
        caption = dialog->controls().GroupBoxConfirmations->title();
        dialog->controls().FilterComboBox1->setCurrentIndex(3);
        dialog->controls().BtnOk->click();
    });
    QTest::mouseClick(ui.BitBtnSettings, Qt::LeftButton);
    QCOMPARE(shownIndex, 2);
    QCOMPARE(caption, QString("Подтверждения"));
    QCOMPARE(window.settings().DragDropFilterIndex, 3);
    // The pattern text has to follow the index, so that the two settings never disagree after OK.
    QCOMPARE(window.settings().DragDropFilter, QString("*.jpg;*.jpeg;*.jpe;*.jif"));
}

QTEST_MAIN(TestHelpPage)
#include "tst_helppage.moc"
