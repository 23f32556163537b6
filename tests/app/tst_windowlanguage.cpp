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

#include <QPushButton>
#include <QStringDecoder>
#include <QtTest>

using namespace quarrow;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** Clicks "OK" of the dialog that opens next, after running @p check on it. */
void okNextDialog(std::function<void(FilterDialog *)> check)
{
    OnNextModal([check](QWidget *modal) {
        auto *dialog = qobject_cast<FilterDialog *>(modal);
        QVERIFY(dialog);
        check(dialog);
        QTest::mouseClick(Find<QPushButton>(dialog, "BitBtnOk"), Qt::LeftButton);
    });
}

} // namespace

class TestWindowLanguage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void germanLanguage();
    void languageTemplate();

private:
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
        QFile::remove(target);
        QVERIFY(QFile::copy(QDir(QStringLiteral(QUARROW_LANGUAGE_DIR)).filePath(language), target));
    }
}

void TestWindowLanguage::init()
{
    QFile::remove(UserSettingsFilePath());
    m_window = std::make_unique<TQuarrow_Form1>();
    m_window->show();
    NamedControls(*m_window).PageControl1->setCurrentWidget(&m_window->filtersPage());
}

void TestWindowLanguage::cleanup()
{
    m_window.reset();
}

// A language change reaches the menu and the column captions; a dialog opened afterwards
// shows its texts and conditions in that language.
void TestWindowLanguage::germanLanguage()
{
    QComboBox *languages = NamedControls(window()).ComboBoxLang;
    languages->setCurrentIndex(languages->findText(QStringLiteral("German")));
    QVERIFY(languages->currentIndex() >= 0);
    window().ComboBoxLangChange();
    QCOMPARE(panel().menuItem(FilterKind::Width)->text(), QStringLiteral("Breite ..."));
    QCOMPARE(view()->model()->headerData(0, Qt::Horizontal).toString(),
             QStringLiteral("Filtername"));
    QStringList texts;
    okNextDialog([&texts](FilterDialog *dialog) {
        texts << dialog->windowTitle() << Find<QLabel>(dialog, "LabelWidth")->text()
              << Find<QComboBox>(dialog, "ComboBoxCond")->itemText(0);
    });
    panel().menuItem(FilterKind::Width)->trigger();
    QCOMPARE(texts, (QStringList{"Breite", "Breite:", "Größer als"}));
    QCOMPARE(rows().last().kind, QStringLiteral("Width")); // rows are never translated
}

// The hidden "LNG" button writes the menu with the main window and each filter dialog as a
// form of its own.
void TestWindowLanguage::languageTemplate()
{
    const QString native = QDir(QCoreApplication::applicationDirPath()).filePath("Native.lng");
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
    QFile::remove(native);
}

QTEST_MAIN(TestWindowLanguage)
#include "tst_windowlanguage.moc"
