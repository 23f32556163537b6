// The filter dialogs on their own: how they are built, what the show handler makes of
// the remembered values, what OK stores back and the row the dialog hands over.
#include "appsettings.h"
#include "filterdialog.h"
#include "filterdialogs.h"
#include "orientationpictures.h"
#include "tformcolorformat.h"
#include "tformlandscapeportrait.h"
#include "tformwidthheight.h"

#include <limits>
#include <memory>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace quarrow;

// Test table columns hold their values by meta type, and these lines declare the two types for
// that. The macro specialises a template at global scope, so it stands outside the namespace and
// spells the types in full.
Q_DECLARE_METATYPE(quarrow::FilterKind)
Q_DECLARE_METATYPE(quarrow::FilterEntry)

namespace {

// The returned pointer owns the dialog. OK writes into the settings passed here, so they have to
// outlive it: declare them before the dialog, as the tests do.
std::unique_ptr<FilterDialog> create(FilterKind kind, AppSettings &settings)
{
    return std::unique_ptr<FilterDialog>(CreateFilterDialog(kind, settings, nullptr));
}

// Sends a real click instead of calling accept(), so a disabled button ignores it;
// formatChecklist() relies on that. The button is found by its object name, which the dialogs
// therefore have to keep.
void clickOk(QDialog *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>("BitBtnOk"), Qt::LeftButton);
}

} // namespace

// Each test starts from settings of its own, so no row depends on another. Remembered values go
// into the settings first, then the dialog is created and shown, and only then are values read or
// changed, since the show handler is what fills the controls.
class TestFilterDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtAsTheFormSays_data();
    void builtAsTheFormSays();
    void conditionShownAndStored_data();
    void conditionShownAndStored();
    void sharedWidthAndHeight();
    void colorGroupClamps_data();
    void colorGroupClamps();
    void orientationPicture();
    void rowFromControls_data();
    void rowFromControls();
    void megapixelsInTenths_data();
    void megapixelsInTenths();
    void formatChecklist_data();
    void formatChecklist();
};

// Rows come from the menu's own list of kinds, so a kind added there is tested without a new row
// here. It is expected to have one number field unless it is named in the choice below.
void TestFilterDialogs::builtAsTheFormSays_data()
{
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("numbers");
    for (FilterKind kind : MenuFilterKinds()) {
        AppSettings settings;
        const auto dialog = create(kind, settings);
        // Counts QSpinBox fields only. Megapixels has 0 because its field is a QDoubleSpinBox,
        // which is not a kind of QSpinBox; the orientation, color and format dialogs have radio
        // buttons or a checklist instead.
        const int numbers = kind == FilterKind::WidthHeight   ? 2
                            : kind == FilterKind::AspectRatio ? 3
                            : kind == FilterKind::LandscapePortrait ||
                                    kind == FilterKind::ColorFormat ||
                                    kind == FilterKind::Megapixels || kind == FilterKind::Format
                                ? 0
                                : 1;
        QTest::newRow(qPrintable(dialog->objectName())) << kind << dialog->objectName() << numbers;
    }
}

// "OK", the default button, and "Cancel"; fixed size; condition lists that cannot
// be typed into; number fields over the whole int range with step 1, but for the aspect ratio,
// whose fields hold only the values its row judges with.
void TestFilterDialogs::builtAsTheFormSays()
{
    QFETCH(FilterKind, kind);
    QFETCH(int, numbers);
    AppSettings settings;
    const auto dialog = create(kind, settings);
    const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    auto *ok = dialog->findChild<QPushButton *>("BitBtnOk");
    auto *cancel = dialog->findChild<QPushButton *>("BitBtnCancel");
    QVERIFY(ok && cancel);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(ok->isDefault());
    QVERIFY(!cancel->isDefault());
    QCOMPARE(dialog->layout()->sizeConstraint(), QLayout::SetFixedSize);
    // Runs zero times in a dialog without a condition list. The position in the list is also the
    // stored code, so "Equals" at index 2 is the condition saved as 2.
    for (QComboBox *list : dialog->findChildren<QComboBox *>()) {
        QVERIFY(!list->isEditable());
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(2), QStringLiteral("Equals"));
    }
    const QList<QSpinBox *> fields = dialog->findChildren<QSpinBox *>();
    QCOMPARE(fields.size(), numbers);
    for (QSpinBox *field : fields) {
        // The sides start at 1, so neither can be zero, while a tolerance of 0 is allowed. The
        // checks for the int range and the step are skipped for these fields.
        if (kind == FilterKind::AspectRatio) {
            QCOMPARE(field->minimum(), field->objectName() == "EditAspectTol" ? 0 : 1);
            QCOMPARE(field->maximum(), field->objectName() == "EditAspectTol" ? 100 : 100000);
            continue;
        }
        QCOMPARE(field->minimum(), std::numeric_limits<int>::min());
        QCOMPARE(field->maximum(), std::numeric_limits<int>::max());
        QCOMPARE(field->singleStep(), 1);
    }
    // The window has to be on screen before the key is sent to it.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));

    // Cancel stores nothing that was changed in the dialog.
    dialog->setResult(QDialog::Accepted);
    // Escape has left the result at Rejected. Had it not been set to Accepted just before, the
    // check after the click would pass even if Cancel did nothing.
    dialog->show();
    // One above the minimum lies within each field's range: -2147483647 for the plain numbers, 2
    // for a side of the aspect ratio, 1 for its tolerance.
    for (QSpinBox *field : fields)
        field->setValue(field->minimum() + 1);
    for (QComboBox *list : dialog->findChildren<QComboBox *>())
        list->setCurrentIndex(2);
    // Copied after the controls were changed and right before the click, so the comparison below
    // covers what Cancel itself does to the whole settings object.
    const AppSettings remembered = settings;
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QVERIFY(settings == remembered);
}

// In the "chosen" column -2 means no choice because -1 is already taken: it is the index of a list
// in which nothing is selected.
void TestFilterDialogs::conditionShownAndStored_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("chosen"); ///< -2: leave the list as shown
    QTest::addColumn<int>("stored");
    QTest::newRow("larger than") << 0 << 0 << -2 << 0;
    QTest::newRow("equals") << 2 << 2 << -2 << 2;
    // Indexes run from 0 to 2, so 3 is the first code past the end. The list then selects nothing,
    // and OK replaces the remembered 3 by -1.
    QTest::newRow("code 3 shows none, OK stores -1") << 3 << -1 << -2 << -1;
    QTest::newRow("code -7 shows none, OK stores -1") << -7 << -1 << -2 << -1;
    // A bad code does not block the list: 9 shows nothing, the user picks index 1, and 1 is
    // stored.
    QTest::newRow("out of range, then chosen") << 9 << -1 << 1 << 1;
}

// Shown on "File Size", whose condition and number behave as those of every condition dialog.
void TestFilterDialogs::conditionShownAndStored()
{
    QFETCH(int, remembered);
    QFETCH(int, shown);
    QFETCH(int, chosen);
    QFETCH(int, stored);
    AppSettings settings;
    settings.FileSizeCond = remembered;
    // A negative size is shown as it is, neither refused nor raised to 0.
    settings.FileSizeVal = -25;
    const auto dialog = create(FilterKind::FileSize, settings);
    dialog->show();
    auto *list = dialog->findChild<QComboBox *>("ComboBoxCond");
    auto *number = dialog->findChild<QSpinBox *>("EditFileSizeVal");
    QCOMPARE(list->currentIndex(), shown);
    QCOMPARE(number->value(), -25);
    if (chosen != -2)
        list->setCurrentIndex(chosen);
    // The lowest int is the hardest case for the field: it must be accepted, shown with all its
    // digits and no group separators, and stored unchanged.
    number->setValue(std::numeric_limits<int>::min());
    QCOMPARE(number->text(), QStringLiteral("-2147483648"));
    clickOk(dialog.get());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(settings.FileSizeCond, stored);
    QCOMPARE(settings.FileSizeVal, std::numeric_limits<int>::min());
}

// "Width and Height" shows and stores the same width and height as "Width" and "Height", with
// a condition of its own.
void TestFilterDialogs::sharedWidthAndHeight()
{
    // WidthCond and HeightCond hold the numbers themselves, here 640 and 480; the conditions are
    // in Width1Cond and WidthHeightCond.
    AppSettings settings;
    settings.WidthCond = 640;
    settings.HeightCond = 480;
    settings.Width1Cond = 2;
    TFormWidthHeight dialog(settings);
    dialog.show();
    // The 2 in Width1Cond belongs to the "Width" dialog. Index 0 shows that this dialog reads
    // WidthHeightCond instead, which is still at its default.
    QCOMPARE(dialog.findChild<QComboBox *>("ComboBoxCond")->currentIndex(), 0);
    QCOMPARE(dialog.findChild<QSpinBox *>("EditWidthCond")->value(), 640);
    QCOMPARE(dialog.findChild<QSpinBox *>("EditHeightCond")->value(), 480);
    dialog.findChild<QSpinBox *>("EditWidthCond")->setValue(1920);
    dialog.findChild<QComboBox *>("ComboBoxCond")->setCurrentIndex(1);
    clickOk(&dialog);
    QCOMPARE(settings.WidthCond, 1920);
    QCOMPARE(settings.WidthHeightCond, 1);
    // Storing the condition 1 must leave the other dialog's condition alone, though both dialogs
    // share the width.
    QCOMPARE(settings.Width1Cond, 2);
}

// Unlike a condition list, which selects nothing for a code past its end, the group falls back to
// its last item: 7 becomes 3. Below -1 everything becomes -1, so -20 shows no selection.
void TestFilterDialogs::colorGroupClamps_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<int>("shown");
    QTest::newRow("default 24 bit") << 1 << 1;
    QTest::newRow("monochrome") << 3 << 3;
    QTest::newRow("above the last: the last") << 7 << 3;
    QTest::newRow("-1: none") << -1 << -1;
    QTest::newRow("below -1: none") << -20 << -1;
}

// The radio group limits the remembered index to its items; OK stores what is shown.
void TestFilterDialogs::colorGroupClamps()
{
    QFETCH(int, remembered);
    QFETCH(int, shown);
    AppSettings settings;
    settings.ColorFormatCond = remembered;
    TFormColorFormat dialog(settings);
    dialog.show();
    QCOMPARE(RadioItemIndex(dialog.colorGroup()), shown);
    // OK is clicked without touching a button, so a remembered 7 comes back as 3: merely
    // confirming the dialog corrects the setting.
    clickOk(&dialog);
    QCOMPARE(settings.ColorFormatCond, shown);
}

// The picture follows the orientation chosen: a wide one for landscape, a tall one for portrait.
void TestFilterDialogs::orientationPicture()
{
    // Finds the smallest box around the drawn pixels and compares its sides. Pixels from x 10 to
    // 117 and y 30 to 97, for example, give 107 against 67, which counts as wide.
    for (int index : {0, 1}) {
        const QImage picture = OrientationPicture(index).toImage();
        QCOMPARE(picture.size(), QSize(128, 128));
        // The bounds start outside the picture on the wrong sides, so the first drawn pixel sets
        // all four.
        int left = 128, right = -1, top = 128, bottom = -1;
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // Only a fully transparent pixel is background; a half-transparent edge belongs to
                // the drawing.
                if (qAlpha(picture.pixel(x, y)) == 0)
                    continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        const bool wide = right - left > bottom - top;
        QCOMPARE(wide, index == 0);
    }
    // Index 2 is past the two orientations and yields a null picture, not one of the two.
    QVERIFY(OrientationPicture(2).isNull());

    AppSettings settings;
    // The setting is a bool: true is portrait, radio index 1, and false is landscape, index 0.
    settings.LandscPortrCond = true;
    TFormLandscapePortrait dialog(settings);
    dialog.show();
    auto *image = dialog.findChild<QLabel *>("ImageOrient");
    QCOMPARE(RadioItemIndex(dialog.orientationGroup()), 1);
    // The label shows the picture at 100 by 100, smaller than the 128 by 128 it is drawn in.
    QCOMPARE(image->pixmap().size(), QSize(100, 100));
    // Kept as an image of its own, so it still holds the portrait after the label has changed.
    const QImage portrait = image->pixmap().toImage();
    // click() acts as a user's click does and sends the button's signals. The picture has to
    // change at once, before OK is pressed.
    dialog.findChild<QAbstractButton *>("RadioLandscape")->click();
    QVERIFY(image->pixmap().toImage() != portrait);
    clickOk(&dialog);
    QCOMPARE(settings.LandscPortrCond, false);
}

// Megapixels and Format have no rows here, since their fields are not of the types the test sets;
// they have tests of their own further down.
void TestFilterDialogs::rowFromControls_data()
{
    QTest::addColumn<FilterKind>("kind");
    QTest::addColumn<QList<int>>("chosen"); ///< condition or radio index, then the numbers
    QTest::addColumn<FilterEntry>("row");
    QTest::newRow("WidthHeight") << FilterKind::WidthHeight << QList<int>{1, 1920, 1080}
                                 << FilterEntry{
                                        "WidthHeight",
                                        "WidthHeightCond=1;WidthCond=1920;HeightCond=1080;"};
    QTest::newRow("Width") << FilterKind::Width << QList<int>{2, -5}
                           << FilterEntry{"Width", "Width1Cond=2;WidthCond=-5;"};
    QTest::newRow("Height") << FilterKind::Height << QList<int>{-1, 7}
                            << FilterEntry{"Height", "Height1Cond=-1;HeightCond=7;"};
    QTest::newRow("landscape") << FilterKind::LandscapePortrait << QList<int>{0}
                               << FilterEntry{"LandscapePortrait", "Orientation=0;"};
    // The setting behind this dialog has only two values, so a group with nothing selected still
    // ends up as one of them: 1, portrait.
    QTest::newRow("none chosen is portrait") << FilterKind::LandscapePortrait << QList<int>{-1}
                                             << FilterEntry{"LandscapePortrait", "Orientation=1;"};
    QTest::newRow("ColorFormat") << FilterKind::ColorFormat << QList<int>{3}
                                 << FilterEntry{"ColorFormat", "Color=3;"};
    QTest::newRow("FileSize") << FilterKind::FileSize << QList<int>{0, 2048}
                              << FilterEntry{"FileSize", "FileSizeCond=0;FileSizeVal=2048;"};
    QTest::newRow("Resolution") << FilterKind::Resolution << QList<int>{1, 72}
                                << FilterEntry{"Resolution", "ResolutCond=1;ResolutVal=72;"};
    // Typed as 9 by 16, the ratio is written as 16 by 9, with the larger side first. The condition
    // and the tolerance stay as entered.
    QTest::newRow("AspectRatio, written turned")
        << FilterKind::AspectRatio << QList<int>{2, 9, 16, 5}
        << FilterEntry{"AspectRatio", "AspectCond=2;AspectW=16;AspectH=9;AspectTol=5;"};
}

// After OK the dialog hands over the row of what its controls show.
void TestFilterDialogs::rowFromControls()
{
    QFETCH(FilterKind, kind);
    QFETCH(QList<int>, chosen);
    QFETCH(FilterEntry, row);
    AppSettings settings;
    const auto dialog = create(kind, settings);
    dialog->show();
    // The first number of the row selects a radio button where the dialog has a group, otherwise
    // an entry of the condition list. Taking it off the list leaves the values for the number
    // fields.
    if (auto *group = dialog->findChild<QButtonGroup *>())
        SetRadioItemIndex(group, chosen.takeFirst());
    else
        dialog->findChild<QComboBox *>("ComboBoxCond")->setCurrentIndex(chosen.takeFirst());
    // In form order: the width before the height.
    const QList<QSpinBox *> numbers = dialog->findChildren<QSpinBox *>();
    // Guards the loop below, which uses one index for both lists. For {1, 1920, 1080} two numbers
    // remain for two fields; a radio dialog has none of either.
    QCOMPARE(numbers.size(), chosen.size());
    for (qsizetype i = 0; i < numbers.size(); ++i)
        numbers[i]->setValue(chosen[i]);
    // The row is read after OK, when the dialog has taken over what its controls show.
    clickOk(dialog.get());
    QCOMPARE(dialog->filterEntry(), row);
}

// Settings hold whole tenths, so 120 stands for 12.0 and 0.1 is stored as 1.
void TestFilterDialogs::megapixelsInTenths_data()
{
    QTest::addColumn<int>("remembered");
    QTest::addColumn<double>("shown");
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("stored");
    QTest::newRow("12.0 MP") << 120 << 12.0 << 12.0 << 120;
    QTest::newRow("2.5 MP, then 0.1") << 25 << 2.5 << 0.1 << 1;
    // The field rounds 2.46 to its one decimal, 2.5, which makes 25 tenths. Cutting the digit off
    // would give 24.
    QTest::newRow("a second decimal is rounded away") << 25 << 2.5 << 2.46 << 25;
}

// "Megapixels" shows the remembered tenths with one decimal; OK stores tenths and adds the row.
void TestFilterDialogs::megapixelsInTenths()
{
    QFETCH(int, remembered);
    QFETCH(double, shown);
    QFETCH(double, typed);
    QFETCH(int, stored);
    AppSettings settings;
    settings.MegapixelsCond = 1;
    settings.MegapixelsVal = remembered;
    const auto dialog = create(FilterKind::Megapixels, settings);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Megapixels"));
    dialog->show();
    auto *number = dialog->findChild<QDoubleSpinBox *>("EditMegapixelsVal");
    QVERIFY(number);
    QCOMPARE(number->decimals(), 1);
    // QCOMPARE allows doubles a tiny relative difference, so the division by ten need not be exact
    // to the last bit.
    QCOMPARE(number->value(), shown);
    number->setValue(typed);
    clickOk(dialog.get());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(settings.MegapixelsVal, stored);
    // The row carries the same tenths as the settings, without a decimal point: 12.0 on screen
    // becomes MegapixelsVal=120.
    QCOMPARE(dialog->filterEntry(),
             (FilterEntry{"Megapixels",
                          QStringLiteral("MegapixelsCond=1;MegapixelsVal=%1;").arg(stored)}));
}

void TestFilterDialogs::formatChecklist_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QStringList>("shown");   ///< the checked names
    QTest::addColumn<QStringList>("clicked"); ///< names whose check is then turned over
    QTest::addColumn<QString>("stored");      ///< empty: OK stays disabled
    QTest::newRow("default, one more")
        << "JPEG" << QStringList{"JPEG"} << QStringList{"PNG"} << "JPEG,PNG";
    // Remembered names are trimmed and matched in any case. What is shown and stored takes its
    // spelling and order from the list, so " xcf" comes last as "XCF".
    QTest::newRow("any case, spaces, list order")
        << " xcf,png ,Jpeg 2000" << QStringList{"PNG", "JPEG 2000", "XCF"} << QStringList()
        << "PNG,JPEG 2000,XCF";
    // "QOI" and "Later" are not in the list by themselves, so they are added behind the known
    // formats instead of being lost. Unchecking "Later" removes it from the stored names.
    QTest::newRow("unknown name kept, and can be dropped")
        << "QOI,Gif,Later" << QStringList{"GIF", "QOI", "Later"} << QStringList{"Later"}
        << "GIF,QOI";
    // Clicking the only checked name leaves none, so this row and the next take the branch in
    // which OK is disabled.
    QTest::newRow("last check removed")
        << "JPEG" << QStringList{"JPEG"} << QStringList{"JPEG"} << "";
    QTest::newRow("nothing remembered") << "" << QStringList() << QStringList() << "";
}

// "Format" checks the remembered names; OK stores the checks and adds their row, and is
// disabled, with a note, while nothing is checked.
void TestFilterDialogs::formatChecklist()
{
    QFETCH(QString, remembered);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, clicked);
    QFETCH(QString, stored);
    AppSettings settings;
    settings.FormatNames = remembered;
    const auto dialog = create(FilterKind::Format, settings);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Format"));
    dialog->show();
    // The clicks below use positions within the list, which are settled once the window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto *list = dialog->findChild<QListWidget *>("ListFormats");
    QVERIFY(list);
    QCOMPARE(list->accessibleName(), QStringLiteral("Formats"));
    QStringList checked;
    for (int i = 0; i < list->count(); ++i) {
        QVERIFY(list->item(i)->flags().testFlag(Qt::ItemIsUserCheckable));
        if (list->item(i)->checkState() == Qt::Checked)
            checked << list->item(i)->text();
    }
    QCOMPARE(checked, shown);
    // as_const keeps the loop from detaching the shared list, that is, from making a needless
    // copy.
    for (const QString &name : std::as_const(clicked)) {
        // value(0) gives a null pointer when no item matches, so a wrong name in a row fails in
        // the next line with that name as its message.
        QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
        QVERIFY2(item, qPrintable(name));
        // An item scrolled out of view has its rectangle outside the viewport, and the click would
        // miss it. Scrolling comes first because it moves that rectangle.
        list->scrollToItem(item);
        // The rectangle is in viewport coordinates. The click goes half a row height in from the
        // left: with a row 20 high that starts at 0, to x 10, in the middle of a square check box.
        const QRect box = list->visualItemRect(item);
        // The check box sits at the start of the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(box.left() + box.height() / 2, box.center().y()));
    }
    auto *note = dialog->findChild<QLabel *>("LabelNoneChecked");
    auto *ok = dialog->findChild<QPushButton *>("BitBtnOk");
    QCOMPARE(ok->isEnabled(), !stored.isEmpty());
    // isVisible() is true only while the dialog is visible too, so this has to be checked before
    // OK closes it.
    QCOMPARE(note->isVisible(), stored.isEmpty());
    // Clicked in both cases. With nothing checked the button is disabled, so the dialog must stay
    // open and the settings must keep the old names.
    clickOk(dialog.get());
    if (stored.isEmpty()) {
        QVERIFY(dialog->isVisible());
        QCOMPARE(settings.FormatNames, remembered);
        return;
    }
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(settings.FormatNames, stored);
    QCOMPARE(dialog->filterEntry(), (FilterEntry{"Format", "Formats=" + stored + ";"}));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestFilterDialogs)
#include "tst_filterdialogs.moc"
