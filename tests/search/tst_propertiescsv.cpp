#include "propertiescsv.h"

#include <QTest>

using namespace quarrow;

class TestPropertiesCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pathNeverReadsAsFormula_data();
    void pathNeverReadsAsFormula();
};

void TestPropertiesCsv::pathNeverReadsAsFormula_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("field"); ///< the path field as written

    QTest::newRow("equals") << QByteArray("=1+2.png") << QByteArray("./=1+2.png");
    QTest::newRow("plus") << QByteArray("+x.png") << QByteArray("./+x.png");
    QTest::newRow("minus") << QByteArray("-x.png") << QByteArray("./-x.png");
    QTest::newRow("at") << QByteArray("@x.png") << QByteArray("./@x.png");
    QTest::newRow("tab") << QByteArray("\tx.png") << QByteArray("./\tx.png");
    QTest::newRow("CR, quoted") << QByteArray("\rx.png") << QByteArray("\"./\rx.png\"");
    QTest::newRow("formula with quotes and commas")
        << QByteArray("=HYPERLINK(\"http://example.org\",\"a\").png")
        << QByteArray("\"./=HYPERLINK(\"\"http://example.org\"\",\"\"a\"\").png\"");
    QTest::newRow("absolute") << QByteArray("/=x.png") << QByteArray("/=x.png");
    QTest::newRow("sign inside") << QByteArray("a=b-c.png") << QByteArray("a=b-c.png");
    QTest::newRow("plain") << QByteArray("x.png") << QByteArray("x.png");
}

// A cell starting with = + - @ tab or CR opens as a formula in a spreadsheet; a relative path
// gets "./" in front, which names the same file. Both kinds of record write the path so.
void TestPropertiesCsv::pathNeverReadsAsFormula()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, field);
    const FileFacts facts;
    QCOMPARE(PropertiesCsvRecord(name, facts).left(field.size() + 1), field + ',');
    QCOMPARE(PropertiesCsvRecord(name, facts, 0).left(field.size() + 1), field + ',');
}

QTEST_GUILESS_MAIN(TestPropertiesCsv)
#include "tst_propertiescsv.moc"
