// The texts of the result cells and hints, the display styles, the zoom arithmetic and the
// removal of single results from ResultList.
#include "displaystyle.h"
#include "resultfacts.h"
#include "resultlistmodel.h"
#include "translatemessage.h"

#include <QtTest>

using namespace quarrow;

// Qt Test keeps the values of a data table in QVariants, so the Unreadable columns below need the
// enum known to the meta-type system. The macro has to stand outside any namespace, hence the
// qualified name.
Q_DECLARE_METATYPE(quarrow::Unreadable)

namespace {

// The facts most tests here start from, with numbers that can be traced into the expected texts:
// 1234567 bytes give "1.2 MB", 8 bits times 3 samples give 24 bits per pixel. The orientation
// stays at its default, so the dimensions read 1920 x 1080. Changing a value here changes the
// expected strings of several tests.
ResultFacts PhotoFacts()
{
    ResultFacts facts;
    facts.known = true;
    facts.size = 1234567;
    // Taken in the zone of the machine, so that the expected "2026-03-04 05:06" does not depend on
    // where the test runs.
    facts.modified = QDateTime(QDate(2026, 3, 4), QTime(5, 6), QTimeZone::systemTimeZone());
    facts.properties = {true, 1920, 1080, 8, 3, 72};
    facts.properties.format = "PNG"; // the content decides, not the name
    return facts;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner named _data once per row of
// that table. The text functions take a path and a ResultFacts and need no file on disk, so the
// tests build facts by hand or through ResultFactsOf. Apart from the message locale, which one
// test changes and puts back, no state passes from one test to the next.
class TestResultCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readableSize_data();
    void readableSize();
    void styleTexts_data();
    void styleTexts();
    void styleNumbers_data();
    void styleNumbers();
    void zoomSteps();
    void zoomBounds_data();
    void zoomBounds();
    void zoomStopsAtItsLimits_data();
    void zoomStopsAtItsLimits();
    void hintFromReadFacts();
    void timesFromFarAheadKeepTheirYear_data();
    void timesFromFarAheadKeepTheirYear();
    void hintShowsTheSizeAsShown_data();
    void hintShowsTheSizeAsShown();
    void unknownFactsGiveNoMadeUpTexts();
    void unreadableFilesSayWhy_data();
    void unreadableFilesSayWhy();
    void hintSaysWhyTheFileWasNotRead_data();
    void hintSaysWhyTheFileWasNotRead();
    void removeFilesKeepsTheOthers();
    void screenReadersHearNameDimensionsAndSize();
};

// The units are powers of 1000: 999 still counts as bytes. The gigabyte row tells this from powers
// of 1024, which would give 5.2 there, while 1500 and 1234567 round to 1.5 and 1.2 either way. It
// also needs more than 32 bits.
void TestResultCore::readableSize_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0 bytes";
    QTest::newRow("below a kilobyte") << qint64(999) << "999 bytes";
    QTest::newRow("kilobytes") << qint64(1500) << "1.5 kB";
    QTest::newRow("megabytes") << qint64(1234567) << "1.2 MB";
    QTest::newRow("gigabytes") << qint64(5'600'000'000) << "5.6 GB";
}

void TestResultCore::readableSize()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ReadableSize(bytes), text);
}

void TestResultCore::styleTexts_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QString>("bottom");
    // The tests pass paths with forward slashes, while the cell shows them with the separators of
    // the platform, so the expected text is converted too.
    const QString path = QDir::toNativeSeparators(QStringLiteral("/photos/trip/beach.jpg"));
    QTest::newRow("Flat") << 0 << "beach.jpg"
                          << "1920 x 1080"
                          << "1.2 MB";
    QTest::newRow("FlatAndWide") << 2 << "beach.jpg" << path << "1920 x 1080, 1.2 MB";
    QTest::newRow("Columns") << 3 << "beach.jpg"
                             << "2026-03-04 05:06"
                             << "1920 x 1080, 1.2 MB";
    // This style leaves the top and info places empty and puts the name at the bottom, so the two
    // empty strings are expected texts.
    QTest::newRow("Filenames") << 4 << ""
                               << ""
                               << "beach.jpg";
}

void TestResultCore::styleTexts()
{
    QFETCH(int, style);
    QFETCH(QString, top);
    QFETCH(QString, info);
    QFETCH(QString, bottom);
    const std::optional<DisplayStyle> s = DisplayStyleFor(style);
    // A failed QVERIFY returns from the test, so an empty optional is never dereferenced below.
    QVERIFY(s);
    const QString path = QStringLiteral("/photos/trip/beach.jpg");
    const ResultFacts facts = PhotoFacts();
    QCOMPARE(CellTextOf(s->top, path, facts), top);
    QCOMPARE(CellTextOf(s->info, path, facts), info);
    QCOMPARE(CellTextOf(s->bottom, path, facts), bottom);
}

// The valid numbers have a gap at 1, so a plain range check from 0 to 4 would not do. The rows -1
// and 5 lie just outside both ends.
void TestResultCore::styleNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name"); // empty: no style
    QTest::newRow("0") << 0 << "Flat";
    QTest::newRow("1, the large flat style without a menu item") << 1 << "";
    QTest::newRow("2") << 2 << "FlatAndWide";
    QTest::newRow("3") << 3 << "Columns";
    QTest::newRow("4") << 4 << "Filenames";
    QTest::newRow("5") << 5 << "";
    QTest::newRow("negative") << -1 << "";
}

void TestResultCore::styleNumbers()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    const std::optional<DisplayStyle> style = DisplayStyleFor(number);
    QCOMPARE(style.has_value(), !name.isEmpty());
    if (style)
        QCOMPARE(QString::fromLatin1(style->name), name);
}

// A step changes the zoom by a tenth of its present value, not by a fixed amount: 80 goes in to
// 88, and a tenth less than that is 79.2, which is 80 * 0.99. That check is a fuzzy one because
// the products are rounded doubles.
void TestResultCore::zoomSteps()
{
    const int screen = 1080;
    QCOMPARE(ZoomedIn(100, screen), 110.0);
    QCOMPARE(ZoomedOut(100, screen), 90.0);
    // The two steps are not inverse: in, then out, leaves 99 % of the zoom.
    QVERIFY(qFuzzyCompare(ZoomedOut(ZoomedIn(80, screen), screen), 80 * 0.99));
    // The zoom is a percentage of ThumbCellSize, so 100 gives that side itself and 50 gives half
    // of it, 65 pixels.
    QCOMPARE(CellSideAt(100), ThumbCellSize);
    QCOMPARE(CellSideAt(50), 65);
}

void TestResultCore::zoomBounds_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<int>("side");
    QTest::newRow("inside") << 200.0 << 260;
    QTest::newRow("too small") << 1.0 << MinThumbSide;
    QTest::newRow("zero") << 0.0 << MinThumbSide;
    QTest::newRow("larger than the screen") << 10000.0 << 900;
    // NaN fails every ordering comparison, so a plain clamp would pass it on. The row expects a
    // fall back to the side at 100 %.
    QTest::newRow("not a number") << qQNaN() << ThumbCellSize;
}

void TestResultCore::zoomBounds()
{
    QFETCH(double, zoom);
    QFETCH(int, side);
    QCOMPARE(CellSideAt(BoundedZoom(zoom, 900)), side);
    // Repeated steps stay within the bounds too.
    double z = zoom;
    // The loop starts from the raw zoom, not the bounded one, so ZoomedOut has to cope with zero
    // and NaN itself. A hundred steps multiply by about 0.00003, which takes even 10000 % far
    // below the lowest zoom.
    for (int i = 0; i < 100; ++i)
        z = ZoomedOut(z, 900);
    QCOMPARE(CellSideAt(z), MinThumbSide);
}

void TestResultCore::zoomStopsAtItsLimits_data()
{
    // The limits are sides in pixels, turned here into percentages the way CellSideAt reads them.
    // With a cell of 130 pixels at 100 %, the 900 pixels passed as the screen give a highest zoom
    // of about 692.3.
    const double lowest = 100.0 * MinThumbSide / ThumbCellSize;
    const double highest = 100.0 * 900 / ThumbCellSize;
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("steps"); ///< "+" for Zoom In, "-" for Zoom Out, in order
    QTest::addColumn<double>("expected");
    QTest::newRow("inside") << 250.0 << "" << 250.0;
    QTest::newRow("below the lowest") << 1.0 << "" << lowest;
    QTest::newRow("negative") << -50.0 << "" << lowest;
    QTest::newRow("above the highest") << 10000.0 << "" << highest;
    QTest::newRow("out at the lowest") << lowest << "-" << lowest;
    QTest::newRow("in at the lowest") << lowest << "+" << lowest * 1.1;
    QTest::newRow("in at the highest") << highest << "+" << highest;
    QTest::newRow("out at the highest") << highest << "-" << highest * 0.9;
    // From 100 %, 20 steps in give about 673 and the 21st meets the limit of 692.3; the other 79
    // must stay there. One step out then gives nine tenths of the limit. A zoom that went on
    // growing unseen would still be far above it.
    QTest::newRow("100 in, then one out") << 100.0 << QString(100, u'+') + u'-' << highest * 0.9;
    QTest::newRow("100 out, then one in") << 100.0 << QString(100, u'-') + u'+' << lowest * 1.1;
}

// The zoom itself stays within its limits, not only the cell side drawn from it: steps past a
// limit stop on it, so the first step back leaves it at once.
void TestResultCore::zoomStopsAtItsLimits()
{
    QFETCH(double, zoom);
    QFETCH(QString, steps);
    QFETCH(double, expected);
    // The rows without steps check BoundedZoom alone, the others go on from its result through the
    // step functions.
    double z = BoundedZoom(zoom, 900);
    for (QChar step : steps)
        z = step == u'+' ? ZoomedIn(z, 900) : ZoomedOut(z, 900);
    QCOMPARE(z, expected);
}

void TestResultCore::hintFromReadFacts()
{
    const QString hint = ResultHint(QStringLiteral("/photos/trip/beach.jpg"), PhotoFacts());
    const QStringList lines = hint.split(u'\n');
    // Name and folder are checked by position, the other lines by content, so those may change
    // places. value() gives an empty string past the end, so a hint that is too short fails the
    // comparison and does not crash.
    QCOMPARE(lines.value(0), "beach.jpg");
    QCOMPARE(lines.value(1), "Folder: " + QDir::toNativeSeparators("/photos/trip"));
    QVERIFY2(hint.contains("Format: PNG"), qPrintable(hint));
    QVERIFY2(hint.contains("Dimensions: 1920 x 1080"), qPrintable(hint));
    QVERIFY2(hint.contains("Bits per pixel: 24"), qPrintable(hint));
    QVERIFY2(hint.contains("Resolution: 72 dpi"), qPrintable(hint));
    QVERIFY2(hint.contains("File size: 1.2 MB"), qPrintable(hint));
    QVERIFY2(hint.contains("Modified: 2026-03-04 05:06"), qPrintable(hint));

    // Decimals as the interface language writes them.
    const auto english = qScopeGuard([] { SetMessageLocale(QLocale(QLocale::English)); });
    // The locale is shared by all texts, and later tests expect "1.2 MB" with a point. The guard
    // above sets English again even when the check below fails and returns early.
    SetMessageLocale(QLocale(QLocale::German));
    QVERIFY(ResultHint("/photos/trip/beach.jpg", PhotoFacts()).contains("File size: 1,2 MB"));
}

void TestResultCore::timesFromFarAheadKeepTheirYear_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<int>("year");

    // Mid-year, so that no time zone moves the date into another year.
    QTest::newRow("2026") << qint64(1'782'000'000) << 2026;
    // Signed 64-bit nanoseconds since 1970 end at about 9'223'372'036 seconds, in April 2262. This
    // value lies some 77 days later and would wrap round if the time passed through such a count.
    QTest::newRow("2262, the end of 64-bit nanoseconds") << qint64(9'230'000'000) << 2262;
    QTest::newRow("2446") << qint64(15'037'000'000) << 2446;
    QTest::newRow("1800") << qint64(-5'350'000'000) << 1800;
}

// The time a search reads (seconds and nanoseconds) as the result shows and sorts it.
void TestResultCore::timesFromFarAheadKeepTheirYear()
{
    QFETCH(qint64, seconds);
    QFETCH(int, year);
    FileFacts facts;
    facts.exists = true;
    // A quarter of a second fits the milliseconds of QDateTime, so the way back below can be
    // compared exactly. For the row 1800 the fraction is added to a negative second, so converting
    // back must round down, not towards zero.
    facts.modified = {seconds, 250'000'000};
    const ResultFacts shown = ResultFactsOf(facts);
    QCOMPARE(shown.modified.toUTC().date().year(), year);
    QVERIFY2(DateText(shown).startsWith(QString::number(year) + u'-'), qPrintable(DateText(shown)));
    QCOMPARE(FileFactsOf(shown).modified, facts.modified);
    // One second more must sort later. Times cut to a common maximum would compare equal here.
    facts.modified.seconds += 1;
    QVERIFY(ResultFactsOf(facts).modified > shown.modified);
}

// A quarter turn swaps the sides, so 1920 x 1080 as stored is shown as 1080 x 1920 and the hint
// adds a line with the stored size. Upright or upside down, both sizes are the same and that line
// is left out.
void TestResultCore::hintShowsTheSizeAsShown_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QString>("dimensions");
    QTest::addColumn<bool>("stored");

    QTest::newRow("none") << 0 << "1920 x 1080" << false;
    QTest::newRow("upside down") << 3 << "1920 x 1080" << false;
    QTest::newRow("turned") << 6 << "1080 x 1920" << true;
    QTest::newRow("mirrored and turned") << 5 << "1080 x 1920" << true;
}

void TestResultCore::hintShowsTheSizeAsShown()
{
    QFETCH(int, orientation);
    QFETCH(QString, dimensions);
    QFETCH(bool, stored);
    ResultFacts facts = PhotoFacts();
    facts.properties.orientation = orientation;
    const QStringList lines = ResultHint("/x/a.jpg", facts).split(u'\n');
    QVERIFY2(lines.contains("Dimensions: " + dimensions), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.contains("Stored dimensions: 1920 x 1080"), stored);
}

void TestResultCore::unknownFactsGiveNoMadeUpTexts()
{
    ResultFacts unreadable = PhotoFacts();
    // The file is still known, with size and date, but nothing was read from its content. Its name
    // ends in .jpg, and even so no format may appear.
    unreadable.properties = {};
    QVERIFY(!ResultHint("/x/notes.jpg", unreadable).contains("Format"));
    QCOMPARE(CellTextOf(CellText::Dimensions, "a.jpg", unreadable), QString());
    // With the dimensions missing, the comma between the two parts goes as well.
    QCOMPARE(CellTextOf(CellText::DimensionsAndSize, "a.jpg", unreadable), "1.2 MB");
    const QString hint = ResultHint("/x/a.jpg", unreadable);
    QVERIFY(hint.contains("The image cannot be read."));
    QVERIFY(!hint.contains("Dimensions"));

    // Without facts the size and date stay empty, not "0 bytes" or a date of zero. The name needs
    // no facts, as it comes from the path.
    const ResultFacts nothing;
    QCOMPARE(CellTextOf(CellText::FileSize, "a.jpg", nothing), QString());
    QCOMPARE(CellTextOf(CellText::Date, "a.jpg", nothing), QString());
    QCOMPARE(CellTextOf(CellText::FileName, "/x/a.jpg", nothing), "a.jpg");
}

void TestResultCore::unreadableFilesSayWhy_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<Unreadable>("reason");
    QTest::addColumn<QString>("size"); ///< the size the caption names after the reason
    QTest::newRow("damaged") << true << Unreadable::Damaged << ", 1.2 kB";
    QTest::newRow("no permission") << true << Unreadable::NoPermission << ", 1.2 kB";
    // A file gone since its pass keeps the reason, though its size and date are lost.
    QTest::newRow("gone") << false << Unreadable::Gone << "";
}

void TestResultCore::unreadableFilesSayWhy()
{
    QFETCH(bool, exists);
    QFETCH(Unreadable, reason);
    QFETCH(QString, size);
    FileFacts read{exists, 1234, 0, {}};
    // A format is set along with the reason, so the test shows that the reason takes the place of
    // the dimensions even when part of the properties was read.
    read.properties.format = "PNG";
    read.properties.unreadable = reason;
    const ResultFacts facts = ResultFactsOf(read);
    const QString why = UnreadableText(reason);
    // An empty reason would let the check of the hint below pass without showing anything.
    QVERIFY(!why.isEmpty());
    QCOMPARE(CellTextOf(CellText::Dimensions, "a.png", facts), why);
    // For a damaged file of 1234 bytes this is "Damaged or cut short, 1.2 kB". For the row "gone"
    // the size given above must not appear.
    QCOMPARE(CellTextOf(CellText::DimensionsAndSize, "a.png", facts), why + size);
    const QString hint = ResultHint("/x/a.png", facts);
    QVERIFY2(hint.contains("\nThe image cannot be read: " + why), qPrintable(hint));
    // The sentence with the reason replaces the general one, so the two must not stand together.
    QCOMPARE(hint.count("cannot be read"), 1);
}

void TestResultCore::hintSaysWhyTheFileWasNotRead_data()
{
    QTest::addColumn<Unreadable>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown format")
        << Unreadable::UnknownFormat << "Not an image format Quarrow knows";
    QTest::newRow("damaged") << Unreadable::Damaged << "Damaged or cut short";
    QTest::newRow("no reader") << Unreadable::NoReader << "Its reader is not installed";
    QTest::newRow("too large") << Unreadable::TooLarge << "Too large to read safely";
    QTest::newRow("no permission") << Unreadable::NoPermission << "No permission to read it";
    QTest::newRow("gone") << Unreadable::Gone << "No longer there";
}

void TestResultCore::hintSaysWhyTheFileWasNotRead()
{
    QFETCH(Unreadable, reason);
    QFETCH(QString, text);
    QCOMPARE(UnreadableText(reason), text);
    ResultFacts facts = PhotoFacts();
    facts.properties = {};
    // The reason is set on facts that are still known, so the size line stays in the hint even for
    // the row "gone". In the test before, the missing file lost its size in ResultFactsOf.
    facts.properties.unreadable = reason;
    const QString hint = ResultHint("/x/a.png", facts);
    QVERIFY2(hint.split(u'\n').contains("The image cannot be read: " + text), qPrintable(hint));
    QVERIFY2(hint.contains("File size: 1.2 MB"), qPrintable(hint));
}

// Each run of neighbouring rows goes in one removal; the facts stay with their files.
void TestResultCore::removeFilesKeepsTheOthers()
{
    ResultListModel model;
    QList<ResultFacts> facts(5);
    // "/d" alone has known facts, so its row shows after the removal whether the facts moved along
    // with the files.
    facts[3] = PhotoFacts();
    model.setResults({"/a", "/b", "/c", "/d", "/e"}, facts);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.removeFiles({"/e", "/b", "/c", "/not/a/result"});
    QCOMPARE(model.files(), (QStringList{"/a", "/d"}));
    QVERIFY(model.factsAt(1).known);
    QCOMPARE(removed.size(), 2);
    // The signal carries the parent, the first and the last row, and mid(1) drops the parent. The
    // last run goes first, so the row numbers of the earlier run still hold: row 4, then rows 1 to
    // 2. The unknown path causes no removal.
    QCOMPARE(removed.at(0).mid(1), (QVariantList{4, 4}));
    QCOMPARE(removed.at(1).mid(1), (QVariantList{1, 2}));
    model.removeFiles({});
    QCOMPARE(model.rowCount(), 2);
}

void TestResultCore::screenReadersHearNameDimensionsAndSize()
{
    ResultListModel model;
    model.setResults({"/photos/beach.jpg", "/photos/gone.jpg"}, {PhotoFacts(), ResultFacts()});
    QCOMPARE(model.index(0).data(Qt::AccessibleTextRole), "beach.jpg");
    QCOMPARE(model.index(0).data(Qt::AccessibleDescriptionRole), "1920 x 1080, 1.2 MB");
    // A result without facts gets an empty description, so a screen reader is not given invented
    // numbers.
    QCOMPARE(model.index(1).data(Qt::AccessibleDescriptionRole), QString());
}

// The tests need no widgets, so they run on a core application without a display. The .moc file
// follows because a class with Q_OBJECT defined in a .cpp file needs its meta-object code included
// there.
QTEST_GUILESS_MAIN(TestResultCore)
#include "tst_resultcore.moc"
