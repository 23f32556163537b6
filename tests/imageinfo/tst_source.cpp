#include "source.h"

#include <QTemporaryFile>
#include <QTest>

using namespace quarrow::imageinfo;

class TestSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAreBoundedByTheSize();
    void readsPastTheHeadComeFromTheFile();
};

void TestSource::readsAreBoundedByTheSize()
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    Source src{std::span(bytes)};
    QCOMPARE(src.size(), 6u);
    QCOMPARE(*src.u16(0, Endian::Little), 0x0201);
    QCOMPARE(*src.u32(2, Endian::Big), 0x03040506u);
    QVERIFY(!src.u32(3, Endian::Big));
    QVERIFY(!src.u8(6));
    std::uint8_t out[2];
    QVERIFY(!src.read(~std::uint64_t(0), out, 2)); // offset + n must not wrap
}

void TestSource::readsPastTheHeadComeFromTheFile()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    QByteArray data(Source::HeadSize + 100, 'x');
    data[Source::HeadSize + 10] = 'y';
    file.write(data);
    file.close();
    auto src = Source::open(file.fileName().toStdString());
    QVERIFY(src);
    QCOMPARE(src->size(), quint64(data.size()));
    QCOMPARE(*src->u8(Source::HeadSize + 10), std::uint8_t('y'));
    QVERIFY(!src->u8(data.size()));
    QVERIFY(!Source::open("/nonexistent/file"));
    QVERIFY(!Source::open("/tmp")); // a folder is not a source
}

QTEST_APPLESS_MAIN(TestSource)
#include "tst_source.moc"
