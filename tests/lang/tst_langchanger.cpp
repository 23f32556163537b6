/*
 * Tests the translation of Qt forms from language files, and the writing of such files from forms.
 * Most tests write a small file into a shared temporary folder, hand it to a TLangChanger, build a
 * form with known object names and texts, call TranslateForm and compare the properties. The
 * reverse path sets a template file, calls SaveProperties and loads the result as an LngDocument.
 * The rest covers messages, table headers, tab captions, the language box and the flag images. A
 * language file has to be set before translating, and a template file before saving.
 */
#include "captionbridge.h"
#include "flags.h"
#include "langchanger.h"
#include "languagelist.h"
#include "lngapply.h"
#include "lngdocument.h"
#include "lngtestfile.h"
#include "translatemessage.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quarrow;

namespace test {

/** A form whose class name the form lookup matches ("FormAbout"). */
class TFormAbout : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

/** A form of another class. */
class TFormOther : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

/** An object with a list of strings and a sub-object, as form components may have. */
class Holder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList Items MEMBER items)
    Q_PROPERTY(QObject *Sub MEMBER sub)
    Q_PROPERTY(QString Caption MEMBER caption)
public:
    // Starts with one item, so that a translation to an empty list can be told from no
    // translation.
    QStringList items{"x"};
    // Null by default, which is what the test of a path through an empty object relies on.
    QObject *sub = nullptr;
    QString caption;
};

} // namespace test

namespace {

// Creates a child that the form owns and deletes. Only buttons and labels receive the text; for
// other classes, such as QMenu or QSpinBox, the argument is ignored without notice.
template <typename T> T *make(QWidget *form, const QString &name, const QString &text = {})
{
    auto *w = new T(form);
    w->setObjectName(name);
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>)
        w->setText(text);
    return w;
}

} // namespace

class TestLangChanger : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and is removed with the test object. Tests that reuse a
    // name, like text.lng in each row, overwrite the earlier file.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString langFile(const QString &name, const QString &text)
    {
        const QString file = path(name);
        // QVERIFY returns without a value, which a function returning QString does not allow, so
        // it sits in a lambda. A failure leaves the lambda only, and the path is returned all the
        // same.
        [&] { QVERIFY(WriteLngFile(file, text)); }();
        return file;
    }

private Q_SLOTS:
    void textLookup_data();
    void textLookup();
    void passesRunInOrder();
    void componentAndFormEntries_data();
    void componentAndFormEntries();
    void badEntriesSkipped_data();
    void badEntriesSkipped();
    void listValues_data();
    void listValues();
    void separatorAndPostfixDefaults();
    void setLangFileNormalises();
    void switchingLanguagesStartsFromSource();
    void missingFileChangesNothing();
    void tabCaptions();
    void allOpenForms();
    void activeTranslatorAnswersMessages();
    void columnCaptions();
    void templateKeys_data();
    void templateKeys();
    void templateFollowsObjectsAndNumbers();
    void languageList();
    void startLanguage_data();
    void startLanguage();
    void flags();
};

void TestLangChanger::textLookup_data()
{
    // Chooses the widget: "menu" makes a menu action, "button" a push button, and anything else a
    // label.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "label"
                           << "Cancel"
                           << "Abbrechen";
    QTest::newRow("case ignored") << "label"
                                  << "CANCEL"
                                  << "Abbrechen";
    // The blanks around a text take no part in the lookup and are put back around the translation.
    QTest::newRow("blanks kept") << "label"
                                 << " Files "
                                 << " Dateien ";
    QTest::newRow("trailing blanks kept") << "button"
                                          << "Up     "
                                          << "Hoch     ";
    // A menu text that is not found as it stands is looked up again without its &, and the
    // translation then has none either.
    QTest::newRow("menu item without &") << "menu"
                                         << "&Open"
                                         << "Offnen";
    QTest::newRow("menu item exact") << "menu"
                                     << "Open"
                                     << "Offnen";
    // The file has "Open" but no "&Open". For a button the & is not dropped, so the text stays.
    QTest::newRow("button keeps &") << "button"
                                    << "&Open"
                                    << "&Open";
    QTest::newRow("not found") << "label"
                               << "Unknown"
                               << "Unknown";
    // The key in the file writes the line break as the four characters {\n}, which stand for a
    // carriage return and a line feed.
    QTest::newRow("two lines") << "label"
                               << "Line one\r\nLine two"
                               << "Zeile eins\r\nZeile zwei";
    QTest::newRow("comment key ignored") << "label"
                                         << "#hidden"
                                         << "#hidden";
    // A key with nothing after the equals sign is a translation to nothing and clears the text,
    // unlike a missing key.
    QTest::newRow("empty translation") << "label"
                                       << "Hello"
                                       << "";
    // The file also has a line with an empty key; its value must not land in every widget without
    // text.
    QTest::newRow("empty text untouched") << "label"
                                          << ""
                                          << "";
}

void TestLangChanger::textLookup()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    TLangChanger changer;
    changer.SetLangFile(langFile("text.lng", "[LngCaptions]\r\nCancel=Abbrechen\r\n"
                                             "Files=Dateien\r\nUp=Hoch\r\nOpen=Offnen\r\n"
                                             "Line one{\\n}Line two=Zeile eins{\\n}Zeile zwei\r\n"
                                             "#hidden=visible\r\nHello=\r\n=empty key\r\n"));
    test::TFormOther form;
    form.setObjectName("FormOther");
    QObject *target = nullptr;
    if (kind == "menu") {
        auto *menu = make<QMenu>(&form, "PopupMenu1");
        QAction *action = menu->addAction(text);
        action->setObjectName("Open1");
        target = action;
    } else if (kind == "button") {
        target = make<QPushButton>(&form, "Button", text);
    } else {
        target = make<QLabel>(&form, "Label", text);
    }
    changer.TranslateForm(&form);
    // Read through the property system, as QAction, QLabel and QPushButton share no base class
    // with a text() method.
    QCOMPARE(target->property("text").toString(), expected);
}

void TestLangChanger::passesRunInOrder()
{
    TLangChanger changer;
    // The sections stand in the file in the reverse of the order they must take effect in. Label1
    // could be changed by all three and ends with the form entry, Label2 ends with the component
    // entry, and Label3 has only the text lookup.
    changer.SetLangFile(langFile("order.lng", "[Translations]\r\nFormAbout.Label1.text=Form\r\n"
                                              "[LngControls]\r\nLabel1.text=Component\r\n"
                                              "Label2.text=Component\r\n"
                                              "[LngCaptions]\r\nAbout=Text\r\n"));
    test::TFormAbout form;
    form.setObjectName("FormAbout");
    auto *label1 = make<QLabel>(&form, "Label1", "About");
    auto *label2 = make<QLabel>(&form, "Label2", "About");
    auto *label3 = make<QLabel>(&form, "Label3", "About");
    changer.TranslateForm(&form);
    QCOMPARE(label1->text(), QString("Form"));
    QCOMPARE(label2->text(), QString("Component"));
    QCOMPARE(label3->text(), QString("Text"));
}

void TestLangChanger::componentAndFormEntries_data()
{
    // The four expected values are given for both forms in every row, so an entry that reaches too
    // far shows as well as one that does nothing.
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("aboutTitle");
    QTest::addColumn<QString>("otherTitle");
    QTest::addColumn<QString>("aboutOk");
    QTest::addColumn<QString>("otherOk");
    QTest::newRow("form entry on its form only") << "[Translations]\r\nFormAbout.windowTitle=Info"
                                                 << "Info"
                                                 << "About"
                                                 << "OK"
                                                 << "OK";
    QTest::newRow("form entry ignores case") << "[Translations]\r\nformabout.WINDOWTITLE=Info"
                                             << "Info"
                                             << "About"
                                             << "OK"
                                             << "OK";
    // The same button exists on both forms, but the form's name in front limits the entry to one
    // of them.
    QTest::newRow("form entry on a component") << "[Translations]\r\nFormAbout.ButtonOk_lng.text=Ja"
                                               << "About"
                                               << "About"
                                               << "Ja"
                                               << "OK";
    QTest::newRow("component entry on every form") << "[LngControls]\r\nButtonOk_lng.text=Fine"
                                                   << "About"
                                                   << "About"
                                                   << "Fine"
                                                   << "Fine";
    QTest::newRow("component entry ignores case") << "[LngControls]\r\nbuttonok_LNG.TEXT=Fine"
                                                  << "About"
                                                  << "About"
                                                  << "Fine"
                                                  << "Fine";
    // The button's text here is " OK ". The value loses its own two blanks on each side and takes
    // over the single ones of the source text.
    QTest::newRow("spacing kept") << "[LngControls]\r\nButtonOk_lng.text=  Fine  "
                                  << "About"
                                  << "About"
                                  << " Fine "
                                  << " Fine ";
    QTest::newRow("line break restored") << "[LngControls]\r\nButtonOk_lng.text=A{\\n}B"
                                         << "About"
                                         << "About"
                                         << " A\r\nB "
                                         << " A\r\nB ";
    // A # in front of a key switches the entry off in both sections.
    QTest::newRow("comment keys dropped")
        << "[LngControls]\r\n#ButtonOk_lng.text=Fine\r\n[Translations]\r\n#FormAbout.windowTitle=X"
        << "About"
        << "About"
        << "OK"
        << "OK";
    // Without a dot the key names a form but no property, so there is nothing to set.
    QTest::newRow("form key without dot") << "[Translations]\r\nFormAbout=Info"
                                          << "About"
                                          << "About"
                                          << "OK"
                                          << "OK";
}

void TestLangChanger::componentAndFormEntries()
{
    QFETCH(QString, entries);
    QFETCH(QString, aboutTitle);
    QFETCH(QString, otherTitle);
    QFETCH(QString, aboutOk);
    QFETCH(QString, otherOk);
    TLangChanger changer;
    // The row's name becomes part of the file name, so it must stay free of characters that a file
    // name cannot hold, such as a slash.
    changer.SetLangFile(
        langFile(QStringLiteral("entries%1.lng").arg(QTest::currentDataTag()), entries));
    test::TFormAbout about;
    test::TFormOther other;
    // Whether the source text has blanks is decided by words in the row's name; renaming one of
    // those two rows changes what is tested.
    const bool spaced = QByteArray(QTest::currentDataTag()).contains("spacing") ||
                        QByteArray(QTest::currentDataTag()).contains("line break");
    const QString ok = spaced ? QStringLiteral(" OK ") : QStringLiteral("OK");
    // Both forms get the same title and the same button, so a difference afterwards can only come
    // from the entry.
    for (QWidget *form : {static_cast<QWidget *>(&about), static_cast<QWidget *>(&other)}) {
        form->setObjectName(form == &about ? "FormAbout" : "FormOther");
        form->setWindowTitle("About");
        make<QPushButton>(form, "ButtonOk_lng", ok);
    }
    changer.TranslateForm(&about);
    changer.TranslateForm(&other);
    QCOMPARE(about.windowTitle(), aboutTitle);
    QCOMPARE(other.windowTitle(), otherTitle);
    QCOMPARE(about.findChild<QPushButton *>()->text(), aboutOk);
    QCOMPARE(other.findChild<QPushButton *>()->text(), otherOk);
}

void TestLangChanger::badEntriesSkipped_data()
{
    // Each row is one entry, followed by the three values the form must have after it. Apart from
    // the changed one they are the starting values 99, 1.0 and "T".
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("title");
    QTest::newRow("integer") << "Spin.maximum=50" << 50 << 1.0 << "T";
    QTest::newRow("integer not a number") << "Spin.maximum=fifty" << 99 << 1.0 << "T";
    // The number is beyond the 32-bit maximum of 2'147'483'647. It must be refused and not cut
    // down to some other value.
    QTest::newRow("integer too large") << "Spin.maximum=99999999999" << 99 << 1.0 << "T";
    QTest::newRow("float with point") << "Double.singleStep=2.5" << 99 << 2.5 << "T";
    QTest::newRow("float not a number") << "Double.singleStep=x" << 99 << 1.0 << "T";
    QTest::newRow("no such component") << "Nothing.text=x" << 99 << 1.0 << "T";
    QTest::newRow("no such property") << "Spin.nothing=x" << 99 << 1.0 << "T";
    // The font is a property with a value type and not a QObject, so the path cannot go on through
    // it.
    QTest::newRow("path through a non-object") << "Spin.font.family=x" << 99 << 1.0 << "T";
    // Sub is declared as an object but is null here; following it must stop there.
    QTest::newRow("path through an empty object") << "Holder.Sub.Caption=x" << 99 << 1.0 << "T";
    QTest::newRow("enumeration untouched") << "Spin.alignment=1" << 99 << 1.0 << "T";
    // A key without a dot names a property of the form itself.
    QTest::newRow("form property") << "windowTitle=New" << 99 << 1.0 << "New";
    QTest::newRow("empty path") << "Spin.=x" << 99 << 1.0 << "T";
}

void TestLangChanger::badEntriesSkipped()
{
    QFETCH(QString, entry);
    QFETCH(int, maximum);
    QFETCH(double, step);
    QFETCH(QString, title);
    TLangChanger changer;
    changer.SetLangFile(langFile("bad.lng", "[LngControls]\r\n" + entry + "\r\n"));
    test::TFormOther form;
    form.setWindowTitle("T");
    auto *spin = make<QSpinBox>(&form, "Spin");
    spin->setMaximum(99);
    auto *dbl = make<QDoubleSpinBox>(&form, "Double");
    dbl->setSingleStep(1.0);
    (new test::Holder)->setParent(&form);
    form.findChild<test::Holder *>()->setObjectName("Holder");
    changer.TranslateForm(&form);
    QCOMPARE(spin->maximum(), maximum);
    QCOMPARE(dbl->singleStep(), step);
    QCOMPARE(form.windowTitle(), title);
}

void TestLangChanger::listValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("items");
    // One separator at the end closes the last item and does not start another one.
    QTest::newRow("trailing separator") << "a,b," << QStringList({"a", "b"});
    // The blank before "Green" is dropped, while the gap between two separators remains as an
    // empty item.
    QTest::newRow("empty middle kept")
        << "Red, Green,,Blue," << QStringList({"Red", "Green", "", "Blue"});
    QTest::newRow("one item") << "only" << QStringList({"only"});
    QTest::newRow("empty value") << "" << QStringList();
    QTest::newRow("leading separator") << ",a" << QStringList({"", "a"});
}

void TestLangChanger::listValues()
{
    QFETCH(QString, value);
    QFETCH(QStringList, items);
    // The splitting is tested alone first, then through a property, so a failure shows which of
    // the two is wrong.
    QCOMPARE(SplitListValue(value, ","), items);

    TLangChanger changer;
    changer.SetLangFile(langFile("list.lng", "[Translations]\r\nFormOther.Holder.Items=" + value));
    test::TFormOther form;
    // Holder has no constructor that takes a parent, so the parent is set separately; from then on
    // the form deletes it.
    auto *holder = new test::Holder;
    holder->setParent(&form);
    holder->setObjectName("Holder");
    changer.TranslateForm(&form);
    QCOMPARE(holder->items, items);
}

void TestLangChanger::separatorAndPostfixDefaults()
{
    TLangChanger changer;
    // A separator of blanks only, like an empty postfix below, is refused in favour of the
    // default.
    changer.SetSeparator("  ");
    QCOMPARE(changer.Separator(), QString(","));
    changer.SetLngPostfix("");
    QCOMPARE(changer.LngPostfix(), QString("_lng"));

    // The items of a list property translated to @p value with the separator set.
    const auto translatedItems = [&](const QString &file, const QString &value) {
        changer.SetLangFile(langFile(file, "[LngControls]\r\nHolder.Items=" + value));
        test::TFormOther form;
        auto *holder = new test::Holder;
        holder->setParent(&form);
        holder->setObjectName("Holder");
        changer.TranslateForm(&form);
        return holder->items;
    };

    // A separator with blanks splits as given, blanks included.
    changer.SetSeparator(" ; ");
    // The separator is matched with its blanks, so the bare semicolon in "b;c" does not split.
    QCOMPARE(translatedItems("blanks.lng", "a ; b;c ; d"), QStringList({"a", "b;c", "d"}));

    // A component ending in the postfix set is written under its own name.
    changer.SetLngPostfix("_x");
    test::TFormOther templated;
    templated.setObjectName("FormX");
    // With the postfix now "_x", this label counts as a shared component and is written without
    // the form's name. The next one, with the former default ending, no longer does.
    make<QLabel>(&templated, "Title_x", "Title");
    make<QLabel>(&templated, "Title_lng", "Other");
    const QString templateFile = path("postfix.lng");
    changer.SetTemplateFile(templateFile);
    changer.SaveProperties(&templated, skStringProperties);
    const LngDocument doc = LngDocument::Load(templateFile);
    QCOMPARE(doc.Value("LngControls", "Title_x.text", "<none>"), QString("Title"));
    QCOMPARE(doc.Value("LngControls", "Title_lng.text", "<none>"), QString("<none>"));

    // Once another separator is set, the comma is ordinary text, so "a, b" stays one item.
    changer.SetSeparator("|");
    QCOMPARE(translatedItems("sep.lng", "a, b|c|"), QStringList({"a, b", "c"}));
}

void TestLangChanger::setLangFileNormalises()
{
    // The line has a key but no equals sign. It is to count as an empty translation, so the label
    // and the message below are emptied rather than left alone.
    const QString file = langFile("hello.lng", "[LngCaptions]\r\nHello\r\n");
    TLangChanger changer;
    // The blanks around the path are removed before it is used and before LangFile() returns it.
    QVERIFY(changer.SetLangFile("  " + file + "  "));
    QCOMPARE(changer.LangFile(), file);
    QCOMPARE(LngDocument::Load(file).Keys("LngCaptions"), QStringList{"Hello"});
    test::TFormOther form;
    auto *label = make<QLabel>(&form, "Label", "Hello");
    changer.TranslateForm(&form);
    QCOMPARE(label->text(), QString());
    QCOMPARE(changer.TranslateMessage("Hello"), QString());
}

void TestLangChanger::switchingLanguagesStartsFromSource()
{
    // The two files write the menu text differently: German with the & in the key, French without
    // it. Both must be found from the same action.
    const QString german = langFile("German.lng", "[LngCaptions]\r\nFiles=Dateien\r\n"
                                                  "&Open=&Öffnen\r\nClose=Schließen\r\n");
    const QString french = langFile("French.lng", "[LngCaptions]\r\nFiles=Fichiers\r\n"
                                                  "Open=Ouvrir\r\nClose=Fermer\r\n");
    test::TFormOther form;
    auto *files = make<QLabel>(&form, "Files", " Files ");
    auto *changed = make<QLabel>(&form, "Changed", "Files");
    auto *close = make<QPushButton>(&form, "Close", "Close");
    auto *menu = make<QMenu>(&form, "Menu");
    QAction *open = menu->addAction("&Open");
    open->setObjectName("Open1");
    TLangChanger changer;
    changer.SetLangFile(german);
    changer.TranslateForm(&form);
    QCOMPARE(files->text(), QString(" Dateien "));
    QCOMPARE(open->text(), QString("&Öffnen"));
    changed->setText("Close"); // the program's own text since the last translation
    // The French file has no key "Dateien", so the second run succeeds only if the source text "
    // Files " was kept and is looked up again.
    changer.SetLangFile(french);
    changer.TranslateForm(&form);
    QCOMPARE(files->text(), QString(" Fichiers "));
    QCOMPARE(close->text(), QString("Fermer"));
    QCOMPARE(open->text(), QString("Ouvrir"));
    // This label was translated from "Files" and then given "Close" by the program. The newer text
    // becomes the source, so the result is "Fermer" and not "Fichiers".
    QCOMPARE(changed->text(), QString("Fermer"));
}

void TestLangChanger::missingFileChangesNothing()
{
    const QString file = langFile("gone.lng", "[LngCaptions]\r\nFiles=Dateien\r\n");
    test::TFormOther form;
    auto *label = make<QLabel>(&form, "Label", "Files");
    TLangChanger changer;
    changer.TranslateForm(&form); // no file set
    QCOMPARE(label->text(), QString("Files"));
    changer.SetLangFile(file);
    changer.TranslateForm(&form);
    // The file goes away after it was set and used. Translating again must neither clear the label
    // nor turn it back, while a message is simply returned as it was passed in.
    QVERIFY(QFile::remove(file));
    changer.TranslateForm(&form);
    QCOMPARE(label->text(), QString("Dateien"));
    QCOMPARE(changer.TranslateMessage("Files"), QString("Files"));
}

void TestLangChanger::tabCaptions()
{
    test::TFormOther form;
    form.setObjectName("FormOther");
    // The caption of a tab belongs to the tab widget and not to the page, so the file addresses it
    // through the page's object name and the word Caption, which is no property of QWidget.
    auto *tabs = make<QTabWidget>(&form, "PageControl1");
    auto *first = new QWidget;
    first->setObjectName("TabList");
    make<QLabel>(first, "LabelOnPage", "Text on the page");
    auto *second = new QWidget;
    second->setObjectName("TabFilters");
    // addTab() makes the tab widget the page's owner, so the pages need no parent when they are
    // created.
    tabs->addTab(first, "1 - FILES");
    tabs->addTab(second, "2 - FILTERS");
    TLangChanger changer;
    changer.SetLangFile(langFile("tabs.lng",
                                 "[LngCaptions]\r\n1 - FILES=1 - DATEIEN\r\n"
                                 "[Translations]\r\nFormOther.TabFilters.Caption=2 - F\r\n"));
    changer.TranslateForm(&form);
    QCOMPARE(tabs->tabText(0), QString("1 - DATEIEN"));
    // This tab has no key for its text and gets its caption from the form entry alone.
    QCOMPARE(tabs->tabText(1), QString("2 - F"));

    changer.SetTemplateFile(path("tabs-native.lng"));
    changer.SaveProperties(&form, skStringProperties);
    const LngDocument native = LngDocument::Load(path("tabs-native.lng"));
    // Saving takes the caption as it is shown at that moment, which is the translated one.
    QCOMPARE(native.Value("Translations", "FormOther.TabList.Caption", "?"),
             QString("1 - DATEIEN"));
}

void TestLangChanger::allOpenForms()
{
    // Neither form gets an object name here, so the entry for FormOther can only match through the
    // class name TFormOther.
    test::TFormAbout about;
    test::TFormOther other;
    auto *a = make<QLabel>(&about, "Label", "Files");
    auto *b = make<QLabel>(&other, "Label", "Files");
    // A call without a form is meant for open windows, so both have to be shown first.
    about.show();
    other.show();
    TLangChanger changer;
    changer.SetLangFile(langFile("all.lng", "[LngCaptions]\r\nFiles=Dateien\r\n"
                                            "[Translations]\r\nFormOther.Label.text=Andere\r\n"));
    changer.TranslateForm(nullptr);
    QCOMPARE(a->text(), QString("Dateien"));
    QCOMPARE(b->text(), QString("Andere"));
}

void TestLangChanger::activeTranslatorAnswersMessages()
{
    const QString file = langFile("active.lng", "[Messages]\r\nFiles=Dateien\r\n");
    {
        TLangChanger changer;
        changer.SetLangFile(file);
        // A translator with a file is not enough: until MakeActive() is called, the free function
        // returns its argument unchanged.
        QCOMPARE(TranslateMessage("Files"), QString("Files"));
        changer.MakeActive();
        QCOMPARE(TLangChanger::Active(), &changer);
        QCOMPARE(TranslateMessage("Files"), QString("Dateien"));
    }
    // The destructor at the end of the block withdraws the active translator, so no pointer to a
    // dead object remains and messages fall back to their source text.
    QCOMPARE(TLangChanger::Active(), nullptr);
    QCOMPARE(TranslateMessage("Files"), QString("Files"));
}

void TestLangChanger::columnCaptions()
{
    QTableView view;
    // The view is made the model's parent because setModel() does not take ownership.
    auto *model = new QStandardItemModel(0, 2, &view);
    model->setHorizontalHeaderLabels({"Filter Name", "Parameters"});
    view.setModel(model);
    TLangChanger changer;
    changer.SetLangFile(langFile("de-cols.lng", "[Messages]\r\nFilter Name=Filtername\r\n"
                                                "Parameters=Parameter\r\n"));
    TranslateColumnCaptions(&view, changer);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Filtername"));
    // This file leaves out "Parameters". The second column must return to that source text and not
    // keep the German "Parameter".
    changer.SetLangFile(langFile("fr-cols.lng", "[Messages]\r\nFilter Name=Nom du filtre\r\n"));
    TranslateColumnCaptions(&view, changer);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Nom du filtre"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Parameters"));
}

void TestLangChanger::templateKeys_data()
{
    QTest::addColumn<QString>("native");  // the template file before the run
    QTest::addColumn<QString>("section"); // where the key is expected, empty: nowhere
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    const QString empty;
    QTest::newRow("postfix name") << empty << "LngControls"
                                  << "Title_lng.text"
                                  << "Title";
    QTest::newRow("form component") << empty << "Translations"
                                    << "FormX.Label.text"
                                    << "Caption";
    // The label's caption is already a key of the general text section, in other case, so writing
    // a form entry for it would be redundant.
    QTest::newRow("caption already a text key") << "[LngCaptions]\r\ncaption=Legende\r\n"
                                                << ""
                                                << "FormX.Label.text"
                                                << "";
    QTest::newRow("form title") << empty << "Translations"
                                << "FormX.windowTitle"
                                << "Form X";
    QTest::newRow("tool tip") << empty << "Translations"
                              << "FormX.Label.toolTip"
                              << "Tip";
    // The carriage return and line feed are written as {\n}, since a value has to fit on one line.
    QTest::newRow("two lines") << empty << "Translations"
                               << "FormX.Multi.text"
                               << "A{\\n}B";
    QTest::newRow("trimmed") << empty << "Translations"
                             << "FormX.Spaced.text"
                             << "Up";
    QTest::newRow("excluded property") << empty << ""
                                       << "FormX.Label.whatsThis"
                                       << "";
    QTest::newRow("name never written") << empty << ""
                                        << "FormX.Label.objectName"
                                        << "";
    QTest::newRow("empty text") << empty << ""
                                << "FormX.Empty.text"
                                << "";
    // The run asks for string properties only, so the spin box contributes no numbers.
    QTest::newRow("numbers not asked") << empty << ""
                                       << "FormX.Spin.maximum"
                                       << "";
    QTest::newRow("menu item") << empty << "Translations"
                               << "FormX.Open1.text"
                               << "&Open";
    // The translator is a child of the form and has text properties of its own, which must not end
    // up among the texts to translate.
    QTest::newRow("translator not a text") << empty << ""
                                           << "FormX.LangChanger1.LngPostfix"
                                           << "";
    // Keep.me belongs to no component of this form. It must still be in the file, with its value,
    // after the form has been saved into it.
    QTest::newRow("existing keys replaced")
        << "[Translations]\r\nFormX.Label.text=old\r\nKeep.me=1\r\n"
        << "Translations"
        << "Keep.me"
        << "1";
}

void TestLangChanger::templateKeys()
{
    QFETCH(QString, native);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString file = path("native.lng");
    // All rows write to the same file name, so what the previous row left is removed first. With
    // an empty first column the run starts without any file.
    QFile::remove(file);
    if (!native.isEmpty())
        QVERIFY(WriteLngFile(file, native));
    test::TFormOther form;
    form.setObjectName("FormX");
    form.setWindowTitle("Form X");
    make<QLabel>(&form, "Title_lng", "Title");
    auto *label = make<QLabel>(&form, "Label", "Caption");
    label->setToolTip("Tip");
    label->setWhatsThis("Help text");
    make<QLabel>(&form, "Multi", "A\r\nB");
    make<QPushButton>(&form, "Spaced", "  Up  ");
    make<QLabel>(&form, "Empty", "");
    make<QSpinBox>(&form, "Spin");
    auto *menu = make<QMenu>(&form, "Menu");
    menu->addAction("&Open")->setObjectName("Open1");
    // The translator is declared after the form and so is destroyed before it, which takes it off
    // the form's list of children in time.
    TLangChanger changer(&form);
    changer.setObjectName("LangChanger1");
    changer.SetTemplateFile(file);
    // Given in capitals, while the property is called whatsThis: exclusion ignores case.
    changer.SetExcludeProperties({"WHATSTHIS"});
    changer.SaveProperties(&form, skStringProperties);
    QCOMPARE(changer.SavedForm.data(), &form);
    const LngDocument doc = LngDocument::Load(file);
    // The two bytes are the mark of UTF-16 little-endian, the encoding WriteLngFile uses as well.
    QVERIFY(ReadBytes(file).startsWith("\xFF\xFE"));
    // Both sections are looked at for each row, so a key written to the wrong one is noticed. An
    // empty section name means the key may be in neither.
    for (const QString &s : {"LngControls", "Translations"}) {
        if (s == section)
            QCOMPARE(doc.Value(s, key, "<none>"), value);
        else
            QCOMPARE(doc.Value(s, key, "<none>"), QString("<none>"));
    }
}

void TestLangChanger::templateFollowsObjectsAndNumbers()
{
    const QString file = path("native-objects.lng");
    QFile::remove(file);
    test::TFormOther form;
    form.setObjectName("FormX");
    auto *holder = new test::Holder;
    holder->setParent(&form);
    holder->setObjectName("Holder");
    test::Holder inner;
    inner.caption = "Inner text";
    inner.sub = holder; // leads back to a component of the form: not followed
    // The inner object has no parent and no name of its own and can be reached only through this
    // property. Its caption is therefore written under the path Holder.Sub.Caption.
    holder->sub = &inner;
    auto *spin = make<QSpinBox>(&form, "Spin_lng");
    spin->setMaximum(42);
    TLangChanger changer;
    changer.SetTemplateFile(file);
    changer.SaveProperties(&form, skStringProperties | skIntegerProperties);
    const LngDocument doc = LngDocument::Load(file);
    QCOMPARE(doc.Value("Translations", "FormX.Holder.Sub.Caption", "<none>"),
             QString("Inner text"));
    // The postfix decides the section for numbers just as it does for texts.
    QCOMPARE(doc.Value("LngControls", "Spin_lng.maximum", "<none>"), QString("42"));
    // Holder and inner point at each other. Following the second Sub would lead round in a circle,
    // so no key with Sub.Sub may appear.
    QCOMPARE(doc.Value("Translations", "FormX.Holder.Sub.Sub.Caption", "<none>"),
             QString("<none>"));
}

void TestLangChanger::languageList()
{
    // A folder of its own, because the list takes in every language file it finds and m_dir is
    // full of other tests' files.
    QTemporaryDir folder;
    for (const QString &name : {"English", "German", "Klingon", "Native"})
        QVERIFY(WriteLngFile(folder.filePath(name + ".lng"), "[LngCaptions]\r\n"));
    // A file with another ending, which must not become an item.
    QVERIFY(WriteLngFile(folder.filePath("notes.txt"), ""));
    QComboBox combo;
    FillLanguageList(&combo, folder.path());
    QCOMPARE(combo.count(), 4);
    // Each language shows its own name for itself; the file's name stays the item's data.
    QStringList names, files;
    for (int i = 0; i < combo.count(); ++i) {
        names << combo.itemText(i);
        files << combo.itemData(i).toString();
    }
    // The items follow the order of the file names. The name shown for Klingon is the one not
    // compared.
    QCOMPARE(files, QStringList({"English", "German", "Klingon", "Native"}));
    QCOMPARE(names.mid(0, 2), QStringList({"English", "Deutsch"}));
    QCOMPARE(names.last(), QStringLiteral("Native"));
    QCOMPARE(NativeLanguageName("French"), QStringLiteral("Français"));
    QCOMPARE(NativeLanguageName("Russian"), QStringLiteral("Русский"));
    QCOMPARE(LanguageLocale("German").decimalPoint(), QStringLiteral(","));
    // A name that is no known language gets a locale with a decimal point.
    QCOMPARE(LanguageLocale("Native").decimalPoint(), QStringLiteral("."));
    QVERIFY(!combo.itemIcon(0).isNull());
    QVERIFY(!combo.itemIcon(1).isNull());
    // Klingon and Native have no flag, so their items carry no icon.
    QVERIFY(combo.itemIcon(2).isNull());
    QVERIFY(combo.itemIcon(3).isNull());
}

void TestLangChanger::startLanguage_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("selected");
    QTest::newRow("stored language") << QStringList({"English", "German"}) << "German"
                                     << "German";
    QTest::newRow("case matters, English chosen") << QStringList({"German", "English"}) << "english"
                                                  << "English";
    QTest::newRow("missing, English chosen") << QStringList({"French", "English"}) << "Klingon"
                                             << "English";
    // Neither the stored language nor English is there, so the first item is taken.
    QTest::newRow("missing, no English") << QStringList({"French", "German"}) << "Klingon"
                                         << "French";
    QTest::newRow("empty list") << QStringList() << "German"
                                << "";
}

void TestLangChanger::startLanguage()
{
    QFETCH(QStringList, items);
    QFETCH(QString, language);
    QFETCH(QString, selected);
    QComboBox combo;
    combo.addItems(items);
    // For an empty list this passes -1, which QComboBox takes as no selection.
    combo.setCurrentIndex(items.size() - 1);
    SelectStartLanguage(&combo, language);
    QCOMPARE(combo.currentText(), selected);

    // Applying stores the selected name and translates the window.
    for (const QString &item : items)
        QVERIFY(WriteLngFile(QDir(LanguageFolder()).filePath(item + ".lng"),
                             "[LngCaptions]\r\nClose=" + item + "\r\n"));
    // Each file written above translates "Close" into its own language's name, so the button's
    // text tells which file was used.
    QWidget window;
    auto *close = make<QPushButton>(&window, "ExitBtn", "Close");
    TLangChanger changer;
    QString stored = language;
    // The call also succeeds for an empty list. It then leaves the stored name and the button as
    // they were, as the next two checks show.
    QVERIFY(ApplySelectedLanguage({&combo, &changer, &window, {}}, stored));
    QCOMPARE(stored, items.isEmpty() ? language : selected);
    QCOMPARE(close->text(), items.isEmpty() ? QString("Close") : selected);
    // These files went to LanguageFolder() and not to m_dir, so the removal of the temporary
    // folder does not cover them.
    for (const QString &item : items)
        QFile::remove(QDir(LanguageFolder()).filePath(item + ".lng"));
}

void TestLangChanger::flags()
{
    // The indexes are fixed numbers that each name must keep; a change in the order of the flags
    // fails here.
    QCOMPARE(FlagIndex("English"), 0);
    QCOMPARE(FlagIndex("German"), 10);
    QCOMPARE(FlagIndex("Spanish-2"), 5);
    QCOMPARE(FlagIndex("Chinese Traditional"), 11);
    QCOMPARE(FlagIndex("Korean"), 13);
    // Names are matched with their case, and an unknown one gives -1.
    QCOMPARE(FlagIndex("english"), -1);
    QCOMPARE(FlagIndex("Klingon"), -1);
    QSet<QByteArray> distinct;
    for (int i = 0; i < kFlagCount; ++i) {
        const QImage image = FlagImage(i);
        QCOMPARE(image.size(), QSize(18, 12));
        QCOMPARE(image.depth(), 32);
        // At 32 bits a line of 18 pixels takes 72 bytes and needs no padding, so the 864 bytes of
        // an image are pixels only. The set reaches kFlagCount entries only if no two flags are
        // alike.
        distinct.insert(
            QByteArray(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    }
    QCOMPARE(distinct.size(), kFlagCount);
    // The index just past the last flag gives an empty image.
    QVERIFY(FlagImage(kFlagCount).isNull());
}

// Widgets need a QApplication, which this macro creates, unlike its variant without a user
// interface.
QTEST_MAIN(TestLangChanger)
#include "tst_langchanger.moc"
