/*
 * Checks the texts built for support and web links, the maker notice and the mask list picked from
 * a filter text. All of it is string work, so the test runs without a GUI application. The link
 * and mask cases come as table rows, each fed to the test function of the same name; the link test
 * also parses the expected link again to see that its parts can be read back.
 */
#include "filtertext.h"
#include "formattables.h"
#include "productinfo.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace quarrow;

class TestProductInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void links_data();
    void links();
    void makerNoticeEndsInTheYear();
    void filterMaskList_data();
    void filterMaskList();
};

void TestProductInfo::links_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("web");
    QTest::newRow("version") << "3.24.8.23"
                             << "mailto:support@example.org?subject=Feedback (Quarrow 3.24.8.23)"
                             << "https://www.example.org/quarrow/?clickfrom=quarrow_3.24.8.23";
    // An empty version leaves its place empty and keeps the text around it, including the space
    // before the closing bracket.
    QTest::newRow("no version") << ""
                                << "mailto:support@example.org?subject=Feedback (Quarrow )"
                                << "https://www.example.org/quarrow/?clickfrom=quarrow_";
}

void TestProductInfo::links()
{
    QFETCH(QString, version);
    QFETCH(QString, mail);
    QFETCH(QString, web);
    QCOMPARE(SupportMailLink(version), mail);
    QCOMPARE(WebPageLink(version), web);
    // What the desktop's handler receives: the subject and the query survive the URL encoding.
    const QUrl mailUrl(mail);
    QCOMPARE(mailUrl.scheme(), QString("mailto"));
    QCOMPARE(mailUrl.path(), QString("support@example.org"));
    // FullyDecoded turns percent escapes back into characters, so the subject must come back with
    // its spaces and brackets.
    QCOMPARE(QUrlQuery(mailUrl).queryItemValue("subject", QUrl::FullyDecoded),
             "Feedback (Quarrow " + version + ")");
    const QUrl webUrl(web);
    QCOMPARE(webUrl.host(), QString("www.example.org"));
    QCOMPARE(QUrlQuery(webUrl).queryItemValue("clickfrom"), "quarrow_" + version);
}

void TestProductInfo::makerNoticeEndsInTheYear()
{
    // The year is appended to the fixed notice, which itself ends in the hyphen that the next
    // check looks for.
    QCOMPARE(MakerNoticeFor(QDate(2025, 6, 30)), QString::fromUtf8(kMakerNotice) + "2025");
    QVERIFY(MakerNoticeFor(QDate(2031, 1, 1)).endsWith("-2031"));
}

void TestProductInfo::filterMaskList_data()
{
    QTest::addColumn<QString>("filterText");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("masks");
    // Descriptions and masks alternate between the bars, so this text holds two entries, with
    // indexes 0 and 1.
    const QString two = "Pictures|*.png;*.jpg|Everything|*";
    QTest::newRow("selected") << two << 0 << "*.png;*.jpg";
    QTest::newRow("last") << two << 1 << "*";
    // Index -1 falls back to the last entry, here "*", and so does 7, which lies past the end.
    QTest::newRow("none selected: last entry") << two << -1 << "*";
    QTest::newRow("out of range: last entry") << two << 7 << "*";
    // With no entry to fall back to, the result is "*.*".
    QTest::newRow("empty filter") << "" << -1 << "*.*";
    // The text ends after the description "Odd", so entry 1 exists but has no masks: the result is
    // empty, not the "*.*" of an empty filter.
    QTest::newRow("description without masks") << "Pictures|*.png|Odd" << 1 << "";
    QTest::newRow("open dialog, JPEG") << AddFilesFilterText() << 3 << "*.jpg;*.jpeg;*.jpe;*.jif";
    QTest::newRow("open dialog, none") << AddFilesFilterText() << -1 << "*.*";
}

void TestProductInfo::filterMaskList()
{
    QFETCH(QString, filterText);
    QFETCH(int, index);
    QFETCH(QString, masks);
    QCOMPARE(FilterMaskList(ParseFilterText(filterText), index), masks);
}

QTEST_GUILESS_MAIN(TestProductInfo)
#include "tst_productinfo.moc"
