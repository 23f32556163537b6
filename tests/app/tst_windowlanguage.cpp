// The window's language on the filter page: a language change reaches the filter menu, the
// column captions and the filter dialogs, and the language template holds the menu and every
// filter dialog.
#include "../filelist/modaldriver.h"
#include "filterdialog.h"
#include "filterkind.h"
#include "filterlistmodel.h"
#include "filterlistpanel.h"
#include "filterspage.h"
#include "namedcontrols.h"
#include "settingslocations.h"
#include "tquarrow_form1.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace quarrow;

namespace {

// An unreadable file gives an empty array, so languageTemplate() reports a missing template as a
// line not found.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Clicks "OK" of the dialog that opens next, after running @p check on it. */
void okNextDialog(std::function<void(FilterDialog *)> check)
{
    // The handler keeps its own copy of the check, since this function returns before the dialog
    // opens. Callers arm it first and trigger the menu item second; what their check captures by
    // reference must live until the dialog is done.
    OnNextModal([check](QWidget *modal) {
        auto *dialog = qobject_cast<FilterDialog *>(modal);
        QVERIFY(dialog);
        check(dialog);
        QTest::mouseClick(Find<QPushButton>(dialog, "BitBtnOk"), Qt::LeftButton);
    });
}

} // namespace

// Each test gets a window of its own from init(), so a language or filter list set in one test
// does not reach the next through the window.
class TestWindowLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void germanLanguage();
    void descriptionsFollowTheLanguage();
    void languageTemplate();

private:
    void chooseLanguage(const QString &language);
    // The accessors below dereference m_window, so they are valid only between init() and
    // cleanup().
    TQuarrow_Form1 &window() { return *m_window; }
    FilterListPanel &panel() { return m_window->filtersPage().panel(); }
    QTableView *view() { return NamedControls(*m_window).ListViewFilters; }
    FilterList rows() { return m_window->filterListModel().rows(); }

    std::unique_ptr<TQuarrow_Form1> m_window;
};

void TestWindowLanguage::initTestCase()
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The window finds its languages beside the executable.
    for (const char *language : {"English.lng", "German.lng"}) {
        const QString target = QDir(QCoreApplication::applicationDirPath()).filePath(language);
        // QFile::copy() refuses to overwrite, so a copy from an earlier run has to go first or the
        // QVERIFY below fails.
        QFile::remove(target);
        QVERIFY(QFile::copy(QDir(QStringLiteral(QUARROW_LANGUAGE_DIR)).filePath(language), target));
    }
}

void TestWindowLanguage::init()
{
    // This comes before the window is built, so that no settings file from an earlier test is
    // there for it to read.
    QFile::remove(UserSettingsFilePath());
    m_window = std::make_unique<TQuarrow_Form1>();
    m_window->show();
    NamedControls(*m_window).PageControl1->setCurrentWidget(&m_window->filtersPage());
}

void TestWindowLanguage::cleanup()
{
    // Without this, init() would build the next window while the old one was still alive, since
    // make_unique finishes before the assignment frees the old object.
    m_window.reset();
}

// A language change reaches the menu and the column captions; a dialog opened afterwards
// shows its texts and conditions in that language.
void TestWindowLanguage::chooseLanguage(const QString &language)
{
    QComboBox *languages = NamedControls(window()).ComboBoxLang;
    // Looks the language up by its data, not by the text shown. An unknown name gives -1, which
    // clears the selection and is caught by the next check.
    languages->setCurrentIndex(languages->findData(language));
    QVERIFY(languages->currentIndex() >= 0);
    // Called directly, so the test does not depend on which combo box signal a change made in code
    // would send.
    window().ComboBoxLangChange();
}

void TestWindowLanguage::germanLanguage()
{
    chooseLanguage(QStringLiteral("German"));
    QComboBox *languages = NamedControls(window()).ComboBoxLang;
    QCOMPARE(languages->currentText(), QStringLiteral("Deutsch"));
    // The list names each of these languages in its own tongue, so "English" stays as it is in a
    // German window.
    QCOMPARE(languages->itemText(languages->findData(QStringLiteral("English"))),
             QStringLiteral("English"));
    // The setting holds the data "German", not the caption "Deutsch".
    QCOMPARE(window().settings().Language, QStringLiteral("German"));
    QCOMPARE(panel().menuItem(FilterKind::Width)->text(), QStringLiteral("Breite ..."));
    QCOMPARE(view()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Filtername"));
    QStringList texts;
    // The texts are gathered while the dialog is open and compared only after trigger() below. A
    // failed comparison inside the handler would leave just the handler, before "OK" is clicked.
    okNextDialog([&texts](FilterDialog *dialog) {
        texts << dialog->windowTitle() << Find<QLabel>(dialog, "LabelWidth")->text()
              << Find<QComboBox>(dialog, "ComboBoxCond")->itemText(0);
    });
    panel().menuItem(FilterKind::Width)->trigger();
    QCOMPARE(texts, (QStringList{"Breite", "Breite:", "Größer als"}));
    QCOMPARE(rows().last().kind, QStringLiteral("Width")); // rows are never translated
}

// The description column reads the rows in the language chosen, for rows loaded before the
// change and rows added after it, and announces the change; the rows stay as written.
void TestWindowLanguage::descriptionsFollowTheLanguage()
{
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("sizes.filters")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // Width1Cond holds the condition and WidthCond the number: 0 and 1919 read "larger than 1919".
    // FileSizeVal=2048 reads as 2 MB, a division by 1024, and MegapixelsVal=25 reads as 2.5, so
    // that value counts tenths.
    list.write("Width\r\nWidth1Cond=0;WidthCond=1919;\r\n"
               "FileSize\r\nFileSizeCond=1;FileSizeVal=2048;\r\n"
               "Megapixels\r\nMegapixelsCond=0;MegapixelsVal=25;\r\n");
    list.close();
    QVERIFY(panel().loadList(list.fileName()));
    QAbstractItemModel *model = view()->model();
    const auto description = [model](int row) {
        return model->index(row, FilterListModel::DescriptionColumn).data().toString();
    };
    QCOMPARE(description(0), QStringLiteral("Width larger than 1919 pixels"));

    // The spy starts after loading, so the signals of loadList() cannot satisfy the check on the
    // language change.
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    chooseLanguage(QStringLiteral("German"));
    QCOMPARE(model->headerData(FilterListModel::DescriptionColumn, Qt::Horizontal).toString(),
             QStringLiteral("Beschreibung"));
    QCOMPARE(description(0), QStringLiteral("Breite größer als 1919 Pixel"));
    QCOMPARE(description(1), QStringLiteral("Dateigröße kleiner als 2 MB"));
    QVERIFY2(description(2).contains(QStringLiteral("2,5")), qPrintable(description(2)));
    QCOMPARE(model->index(1, 0).data(Qt::ToolTipRole).toString(), description(1));
    // One signal has to span rows 0 to 2 and end at the description column; other signals may come
    // before or after it.
    QVERIFY(std::any_of(changed.cbegin(), changed.cend(), [](const QList<QVariant> &signal) {
        return signal.at(0).toModelIndex().row() == 0 && signal.at(1).toModelIndex().row() == 2 &&
               signal.at(1).toModelIndex().column() == FilterListModel::DescriptionColumn;
    }));

    okNextDialog([](FilterDialog *dialog) {
        Find<QComboBox>(dialog, "ComboBoxCond")->setCurrentIndex(2);
        Find<QSpinBox>(dialog, "EditHeightCond")->setValue(1080);
    });
    // The list had three rows, so the new one is row 3. Condition index 2 reads "gleich" and 1080
    // is the pixel count.
    panel().menuItem(FilterKind::Height)->trigger();
    QCOMPARE(description(3), QStringLiteral("Höhe gleich 1080 Pixel"));

    // The dialog takes its start value from the settings: 25 tenths must show as "2,5", with the
    // German decimal comma.
    window().settings().MegapixelsVal = 25;
    QString shownMegapixels;
    okNextDialog([&shownMegapixels](FilterDialog *dialog) {
        shownMegapixels = Find<QDoubleSpinBox>(dialog, "EditMegapixelsVal")->text();
    });
    panel().menuItem(FilterKind::Megapixels)->trigger();
    QCOMPARE(shownMegapixels, QStringLiteral("2,5"));

    chooseLanguage(QStringLiteral("English"));
    QCOMPARE(model->headerData(FilterListModel::DescriptionColumn, Qt::Horizontal).toString(),
             QStringLiteral("Description"));
    // Row 3 was added under German, so an English text here proves that the description is made
    // from the row's parameters and not stored with it.
    QCOMPARE(description(3), QStringLiteral("Height equal to 1080 pixels"));
    QVERIFY2(description(2).contains(QStringLiteral("2.5")), qPrintable(description(2)));
    QCOMPARE(rows().at(1).params, QStringLiteral("FileSizeCond=1;FileSizeVal=2048;"));
}

// The hidden "LNG" button writes the menu with the main window and each filter dialog as a
// form of its own.
void TestWindowLanguage::languageTemplate()
{
    const QString native = QDir(QCoreApplication::applicationDirPath()).filePath("Native.lng");
    // Removed first, so that the text read below can only come from this call.
    QFile::remove(native);
    window().writeLanguageTemplate();
    QStringDecoder decode(QStringConverter::Utf16LE);
    const QString text = decode(readAll(native));
    for (const char *line :
         {"Quarrow_Form1.LandscapeorPortrait1.text=Landscape or Portrait ...",
          "Quarrow_Form1.More1.text=More ...", "FormWidthHeight.LabelHeightUnit.text=pixels",
          "FormLandscapePortrait.RadioPortrait.text=Portrait",
          "FormColorFormat.RadioColor1.text=Monochrome (black-and-white)",
          "FormFileSize.windowTitle=File Size", "FormResolution.LabelResolutionUnit.text=DPI",
          "FormHeight.BitBtnOk.text=OK"})
        QVERIFY2(text.contains(QLatin1String(line)), line);
    // A template left here would lie in the folder where the window looks for its languages. If a
    // check above fails, this line is skipped and the next run's first removal clears the file.
    QFile::remove(native);
}

// The window is made of widgets, so the test needs the full QApplication that this macro sets up.
QTEST_MAIN(TestWindowLanguage)
#include "tst_windowlanguage.moc"
