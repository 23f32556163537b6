/*
 * Decodes file names from raw bytes to a QString, encodes them again and demands the identical
 * bytes back, for valid UTF-8 and for bytes that are not UTF-8. Each data row carries a flag for
 * which case it is, and the flag decides what the decoded text must look like.
 */
#include "filename.h"

#include <QTest>

using namespace quarrow;

class TestFileName : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
};

void TestFileName::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("validUtf8");

    QTest::newRow("ascii") << QByteArray("photo 01.jpg") << true;
    QTest::newRow("utf-8 accents") << QByteArray("caf\xc3\xa9.jpg") << true;
    QTest::newRow("utf-8 emoji") << QByteArray("\xf0\x9f\x98\x80.png") << true;
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9.jpg") << false;
    QTest::newRow("bytes ff fe") << QByteArray("\xff\xfe.gif") << false;
    QTest::newRow("cut sequence at end") << QByteArray("a\xe2\x82") << false;
    QTest::newRow("lone continuation") << QByteArray("a\x80z") << false;
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xafz") << false;
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80z") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
    // Here e9 announces a three-byte sequence but c3 cannot continue it, so only the middle byte
    // is invalid.
    QTest::newRow("mixed valid and invalid") << QByteArray("\xc3\xa9\xe9\xc3\xa9") << false;
}

void TestFileName::roundTrip()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, validUtf8);
    const QString text = DecodeFileName(bytes);
    QCOMPARE(EncodeFileName(text), bytes);
    // A replacement character would stand for any bad byte alike, so the name could not be encoded
    // back.
    if (validUtf8)
        QCOMPARE(text, QString::fromUtf8(bytes));
    else
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
}

QTEST_GUILESS_MAIN(TestFileName)
#include "tst_filename.moc"
