/*
 * Checks the search program's --explain output against a separate model of the filters.
 * initTestCase writes a corpus of random PNG images followed by unreadable files and records the
 * truth about each in a CorpusFile. verdictsMatchTheModel then draws rounds of one to four random
 * rows, each pairing command line text with a predicate that says which files it keeps. checkRound
 * runs the program over the folder and compares its JSON lines, exit code and row counts with what
 * the predicates give. One generator feeds both corpus and rows, and the corpus must exist before
 * rows are drawn.
 */
#include <functional>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kImages = 36;    ///< the first files of the corpus, each readable
constexpr int kUnreadable = 6; ///< the files after them

/** A file of the corpus as the test wrote it: the truth the search is checked against. */
struct CorpusFile
{
    QString path;
    qint64 size = 0;
    bool readable = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    int dpi = 0;
};

/** A filter row and, worked out apart from the filter code, whether it keeps a file. */
struct ModelRow
{
    QString kind;
    QString params;
    std::function<bool(const CorpusFile &)> keeps;
};

// Condition codes as the filter rows write them: 0 keeps larger values, 1 smaller ones, and what
// remains, 2, equal ones. Both inequalities are strict, so a value at the threshold meets code 2
// alone.
bool meets(int condition, qint64 value, qint64 threshold)
{
    return condition == 0   ? value > threshold
           : condition == 1 ? value < threshold
                            : value == threshold;
}

/** Whether both sides of the file meet the row's sides, either way round. */
bool sidesMeet(int condition, int rowWidth, int rowHeight, const CorpusFile &f)
{
    // Long is compared with long and short with short: a 40 x 100 file meets the sides 90 x 30
    // under condition 0, because 100 > 90 and 40 > 30.
    const int rowLong = std::max(rowWidth, rowHeight);
    const int rowShort = std::min(rowWidth, rowHeight);
    return meets(condition, std::max(f.width, f.height), rowLong) &&
           meets(condition, std::min(f.width, f.height), rowShort);
}

class Corpus
{
public:
    Corpus(const QString &dir, QRandomGenerator &random) : dir_(dir), random_(random) {}

    void addImage()
    {
        static const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                                 QImage::Format_Grayscale8};
        // Shares its index with formats, so the two arrays must be changed together; these are the
        // bits per pixel that ColorFormat rows are judged by.
        static const int depths[] = {24, 32, 8};
        static const int dpis[] = {72, 96, 150, 300};
        const int kind = random_.bounded(3);
        QImage image(1 + random_.bounded(160), 1 + random_.bounded(160), formats[kind]);
        // Noise in a random share of the rows, so the file sizes spread over several kB.
        const int noisyRows = random_.bounded(image.height() + 1);
        image.fill(Qt::darkCyan);
        for (int y = 0; y < noisyRows; ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, random_.generate() | 0xff000000u);
        const int dpi = dpis[random_.bounded(4)];
        // PNG stores whole dots per metre, so the rounding has to survive the way back: 72 dpi
        // gives 2834.6, stored as 2835, which is 72.009 dpi and rounds to 72 again.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(image.dotsPerMeterX());
        const QString path = nextPath();
        if (!image.save(path, "PNG"))
            qFatal("cannot write %s", qPrintable(path));
        files_.append(
            {path, QFileInfo(path).size(), true, image.width(), image.height(), depths[kind], dpi});
    }

    void addUnreadable(const QByteArray &content)
    {
        const QString path = nextPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write %s", qPrintable(path));
        files_.append({path, content.size()});
    }

    const QList<CorpusFile> &files() const { return files_; }

private:
    QString nextPath() const
    {
        // The number is the file's index in files_, padded to three digits (f007.png), so name
        // order equals list order. checkRound relies on this when it pairs output lines with files
        // by index.
        return dir_ + QStringLiteral("/f%1.png").arg(files_.size(), 3, 10, QChar(u'0'));
    }

    QString dir_;
    QRandomGenerator &random_;
    QList<CorpusFile> files_;
};

} // namespace

class TestExplainModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void verdictsMatchTheModel();

private:
    ModelRow randomRow();
    int someValue(const std::function<int(const CorpusFile &)> &value, int upTo);
    void checkRound(const QList<ModelRow> &rows);

    QTemporaryDir dir_;
    QRandomGenerator random_;
    // Keeps a reference to random_, which is declared before it and so outlives it.
    std::unique_ptr<Corpus> corpus_;
};

void TestExplainModel::initTestCase()
{
    QVERIFY(dir_.isValid());
    const QByteArray fixed = qgetenv("QUARROW_TEST_SEED");
    const quint32 seed = fixed.isEmpty() ? QRandomGenerator::global()->generate() : fixed.toUInt();
    qInfo("seed %u (set QUARROW_TEST_SEED to repeat)", seed);
    random_.seed(seed);
    corpus_ = std::make_unique<Corpus>(dir_.path(), random_);
    // Images go first because someValue takes its sample from the first kImages entries.
    for (int i = 0; i < kImages; ++i)
        corpus_->addImage();
    QFile png(corpus_->files().first().path);
    QVERIFY(png.open(QIODevice::ReadOnly));
    corpus_->addUnreadable(png.read(20)); // a PNG cut short inside its header
    corpus_->addUnreadable({});
    // Two unreadable files exist already, so the count starts at 2. Lengths of 13 to 5012 bytes
    // let FileSize rows tell these files apart.
    for (int i = 2; i < kUnreadable; ++i)
        corpus_->addUnreadable("not an image " + QByteArray(random_.bounded(5000), 'x'));
}

// Half the time a value some file has, so that "equals" rows keep files too.
int TestExplainModel::someValue(const std::function<int(const CorpusFile &)> &value, int upTo)
{
    const QList<CorpusFile> &files = corpus_->files();
    if (random_.bounded(2) == 0)
        return random_.bounded(upTo + 1);
    return value(files[random_.bounded(kImages)]);
}

ModelRow TestExplainModel::randomRow()
{
    const int c = random_.bounded(3);
    switch (random_.bounded(7)) {
    case 0: {
        // Width and height are drawn in separate statements, which fixes the order of the draws.
        const int w = someValue(&CorpusFile::width, 170);
        const int h = someValue(&CorpusFile::height, 170);
        return {
            "WidthHeight",
            QStringLiteral("WidthHeightCond=%1;WidthCond=%2;HeightCond=%3;").arg(c).arg(w).arg(h),
            [=](const CorpusFile &f) { return f.readable && sidesMeet(c, w, h, f); }};
    }
    case 1: {
        const int w = someValue(&CorpusFile::width, 170);
        return {"Width", QStringLiteral("Width1Cond=%1;WidthCond=%2;").arg(c).arg(w),
                [=](const CorpusFile &f) { return f.readable && meets(c, f.width, w); }};
    }
    case 2: {
        const int h = someValue(&CorpusFile::height, 170);
        return {"Height", QStringLiteral("Height1Cond=%1;HeightCond=%2;").arg(c).arg(h),
                [=](const CorpusFile &f) { return f.readable && meets(c, f.height, h); }};
    }
    case 3: {
        const bool portrait = random_.bounded(2);
        return {"LandscapePortrait", QStringLiteral("Orientation=%1;").arg(int(portrait)),
                [=](const CorpusFile &f) {
                    // A square image counts as both portrait and landscape.
                    return f.readable && (portrait ? f.width <= f.height : f.width >= f.height);
                }};
    }
    case 4: {
        const int code = random_.bounded(4);
        // Code 3 means 1 bit, which no corpus image has, so that row keeps nothing.
        const int bits = QList<int>{32, 24, 8, 1}[code];
        return {"ColorFormat", QStringLiteral("Color=%1;").arg(code),
                [=](const CorpusFile &f) { return f.readable && f.bitsPerPixel == bits; }};
    }
    case 5: {
        // Rounds up to whole kB: 0 bytes give 0, 1 byte gives 1, 1025 bytes give 2. The row leaves
        // out the readable test, because an unreadable file still has a size.
        const auto kb = [](const CorpusFile &f) { return int((f.size + 1023) / 1024); };
        const int limit = someValue(kb, 60);
        return {"FileSize", QStringLiteral("FileSizeCond=%1;FileSizeVal=%2;").arg(c).arg(limit),
                [=](const CorpusFile &f) { return meets(c, kb(f), limit); }};
    }
    default: {
        const int dpi = someValue(&CorpusFile::dpi, 320);
        return {"Resolution", QStringLiteral("ResolutCond=%1;ResolutVal=%2;").arg(c).arg(dpi),
                [=](const CorpusFile &f) { return f.readable && meets(c, f.dpi, dpi); }};
    }
    }
}

void TestExplainModel::verdictsMatchTheModel()
{
    for (int round = 0; round < 24; ++round) {
        QList<ModelRow> rows;
        const int count = 1 + random_.bounded(4);
        for (int i = 0; i < count; ++i)
            rows << randomRow();
        checkRound(rows);
        // A failed check returns from checkRound alone, so the loop has to stop by itself.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestExplainModel::checkRound(const QList<ModelRow> &rows)
{
    QStringList arguments{"--explain", "--json", "--mask", "*"};
    QString shown;
    for (const ModelRow &row : rows) {
        arguments << "--filter" << row.kind << row.params;
        shown += row.kind + u' ' + row.params + u' ';
    }
    QProcess find;
    find.start(QStringLiteral(QUARROW_FIND), arguments << dir_.path());
    QVERIFY(find.waitForFinished(120000));
    const QByteArrayList lines = find.readAllStandardOutput().split('\n');
    const QList<CorpusFile> &files = corpus_->files();
    // Splitting leaves an empty piece after the last newline, hence one more than there are files.
    QCOMPARE(lines.size(), files.size() + 1);

    // met[r] counts the files that pass the first r rows, which is also how many files rows[r]
    // gets to judge.
    QList<qsizetype> met(rows.size() + 1);
    bool anyPassed = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const CorpusFile &f = files[i];
        const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
        qsizetype failed = 0;
        // Stops at the first row that drops the file. With three rows and a file that meets just
        // the first, met[1] grows, failed ends at 1 and the reported row, counted from 1, must be
        // 2.
        while (failed < rows.size() && rows[failed].keeps(f))
            ++met[++failed];
        const bool passed = failed == rows.size();
        anyPassed |= passed;
        const QString where = QStringLiteral("%1 (model: row %2 of %3) with %4")
                                  .arg(QString::fromUtf8(lines[i]))
                                  .arg(failed + 1)
                                  .arg(rows.size())
                                  .arg(shown);
        QVERIFY2(o["path"].toString() == f.path, qPrintable(where));
        QVERIFY2(o["passed"].toBool() == passed, qPrintable(where));
        QVERIFY2((passed ? o["failed_row"].isNull() : o["failed_row"].toInt() == failed + 1),
                 qPrintable(where));
        // A missing key reads as undefined, for which isNull() is false, so a readable file must
        // carry the field with an explicit null.
        QVERIFY2(o["unreadable"].isNull() == f.readable, qPrintable(where));
        QVERIFY2(f.readable || !o["unreadable"].toString().isEmpty(), qPrintable(where));
        if (f.readable)
            QVERIFY2(o["width"].toInt() == f.width && o["height"].toInt() == f.height,
                     qPrintable(where));
    }
    QCOMPARE(find.exitCode(), anyPassed ? 0 : 1);
    met[0] = files.size();
    const QByteArrayList funnel = find.readAllStandardError().split('\n');
    // One line for each row, the line on unreadable files, and the empty piece after the last
    // newline.
    QCOMPARE(funnel.size(), rows.size() + 2);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray counts =
            QStringLiteral(": %1 of %2 kept").arg(met[r + 1]).arg(met[r]).toUtf8();
        QVERIFY2(funnel[r].endsWith(counts), funnel[r].constData());
    }
    QCOMPARE(funnel[rows.size()], QStringLiteral("%1 of %2 files could not be read")
                                      .arg(kUnreadable)
                                      .arg(files.size())
                                      .toUtf8());
}

QTEST_GUILESS_MAIN(TestExplainModel)
#include "tst_explainmodel.moc"
