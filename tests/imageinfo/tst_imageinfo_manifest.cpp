/*
 * Turns a tab-separated manifest of fixture images into one test row per image and checks what
 * ReadImageProperties says of each file against the row's cells. initTestCase has to come first:
 * it stores the images folder in m_images, from which the data function opens the manifest and the
 * test builds each file's path. Cell 0 of a row becomes the path, cell 1 the format and cells 2 to
 * 6 the expected values, which the test compares by position.
 */
#include "fixtures.h"
#include "formatnames.h"
#include "imageproperties.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <QFile>
#include <QTest>

using quarrow::ImageProperties;

namespace {

/** The name the reader gives the formats of the manifest's "format" column. */
QString formatName(const QString &manifestFormat)
{
    // Several manifest formats share one reader name: heic and avif both become HEIF, and cur
    // becomes ICO.
    static const QHash<QString, QString> names{
        {"jpeg", "JPEG"}, {"png", "PNG"},   {"gif", "GIF"},       {"tiff", "TIFF"},
        {"webp", "WebP"}, {"psd", "PSD"},   {"jp2", "JPEG 2000"}, {"j2k", "JPEG 2000"},
        {"heic", "HEIF"}, {"avif", "HEIF"}, {"bmp", "BMP"},       {"ico", "ICO"},
        {"cur", "ICO"},   {"ppm", "PNM"},   {"pgm", "PNM"},       {"pbm", "PNM"},
        {"pcx", "PCX"},   {"dcx", "DCX"},   {"tga", "TGA"},       {"wbmp", "WBMP"},
        {"dcm", "DCM"},   {"dpx", "DPX"},   {"pcd", "PCD"},       {"pict", "PICT"},
        {"xcf", "XCF"},   {"miff", "MIFF"}};
    // A format without an entry above counts as RAW, so a new manifest format that is not RAW
    // needs an entry, or its rows will expect the wrong name.
    return names.value(manifestFormat, QStringLiteral("RAW"));
}

} // namespace

// Every row of the fixtures' manifest against ReadImageProperties: width, height, bits per
// sample, samples per pixel and DPI, '-' not asserted, 'unreadable' meaning valid == false.
class TestImageInfoManifest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void matchesManifest_data();
    void matchesManifest();

private:
    QString m_images;
};

void TestImageInfoManifest::initTestCase()
{
    // The programs read files in the locale their Qt application sets from the environment.
    std::setlocale(LC_ALL, "");
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/manifest.tsv");
    m_images = fixtures + "/images/";
}

void TestImageInfoManifest::matchesManifest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("format");
    QFile manifest(m_images + "manifest.tsv");
    QVERIFY2(manifest.open(QIODevice::ReadOnly), qPrintable(manifest.errorString()));
    manifest.readLine(); // column names
    while (!manifest.atEnd()) {
        const QString line = QString::fromUtf8(manifest.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split('\t');
        // The mid(2, 5) below takes cells 2 to 6. With fewer than seven cells it would give a
        // shorter list, and the test would index past its end.
        QVERIFY2(cells.size() >= 7, qPrintable(line));
        QTest::newRow(qPrintable(cells[0])) << cells[0] << cells.mid(2, 5) << cells[1];
    }
}

void TestImageInfoManifest::matchesManifest()
{
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    QFETCH(QString, format);
    const ImageProperties props =
        quarrow::ReadImageProperties(QFile::encodeName(m_images + path).toStdString());
    // This matches a whole cell in any of the five value columns. Such a row checks no format name
    // and no numbers.
    if (expected.contains("unreadable")) {
        QVERIFY2(!props.valid, "the file must be reported unreadable");
        QVERIFY2(props.unreadable != quarrow::Unreadable::None, "an unreadable file must say why");
        return;
    }
    QVERIFY2(props.valid, "the file must be readable");
    const QString name = QString::fromLatin1(props.format);
    const std::vector<std::string_view> &known = quarrow::KnownFormatNames();
    QVERIFY2(std::find(known.begin(), known.end(), props.format) != known.end(),
             "the format filter must offer the name the reader gives");
    // A TIFF-based RAW file that LibRaw cannot develop is still read as the TIFF it is.
    if (!(formatName(format) == "RAW" && name == "TIFF"))
        QCOMPARE(name, formatName(format));
    // The names, the actual values and the manifest's columns are joined by index alone, so all
    // three must keep this order.
    const std::array<const char *, 5> names = {"width", "height", "bits per sample",
                                               "samples per pixel", "dpi"};
    const std::array<int, 5> actual = {props.width, props.height, props.bitsPerSample,
                                       props.samplesPerPixel, props.dpiX};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (expected[int(i)] == "-")
            continue;
        const QString message = QString("%1: got %2, manifest says %3")
                                    .arg(names[i])
                                    .arg(actual[i])
                                    .arg(expected[int(i)]);
        // toInt() gives 0 for text that is not a number, so a mistyped cell would still match an
        // actual value of 0.
        QVERIFY2(actual[i] == expected[int(i)].toInt(), qPrintable(message));
    }
}

QTEST_APPLESS_MAIN(TestImageInfoManifest)
#include "tst_imageinfo_manifest.moc"
