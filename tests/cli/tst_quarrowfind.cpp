#include <cstdio>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestQuarrowFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exitCodes_data();
    void exitCodes();
    void survivorsInListOrder();
    void masksSelectTheFiles();
    void singleRowsFollowTheFileRows_data();
    void singleRowsFollowTheFileRows();
    void unconvertibleParameterNamesTheRow();
    void unreadableFilterFileIsNamed();
    void propsMatchTheManifest();
    void namesThatAreNotUtf8KeepTheirBytes();

private:
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result find(const QStringList &arguments);
    QString image(const QString &name, int width, int height);
    QString filterFile(const QString &name, const QByteArray &content);

    std::unique_ptr<QTemporaryDir> dir_;
};

TestQuarrowFind::Result TestQuarrowFind::find(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUARROW_FIND), arguments);
    Result r;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

void TestQuarrowFind::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

QString TestQuarrowFind::image(const QString &name, int width, int height)
{
    const QString path = dir_->filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::red);
    if (!img.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

QString TestQuarrowFind::filterFile(const QString &name, const QByteArray &content)
{
    const QString path = dir_->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestQuarrowFind::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("help") << QStringList{"--help"} << 0;
    QTest::newRow("version") << QStringList{"--version"} << 0;
    QTest::newRow("found nothing")
        << QStringList{"--filter", "Width", "Width1Cond=0;WidthCond=999;", "@"} << 0;
    QTest::newRow("path that names nothing") << QStringList{"@/missing"} << 0;
    QTest::newRow("no path") << QStringList{"--props"} << 2;
    QTest::newRow("unknown option") << QStringList{"--colour", "@"} << 2;
    QTest::newRow("filter without parameters") << QStringList{"@", "--filter", "Width"} << 2;
    QTest::newRow("filters without file") << QStringList{"@", "--filters"} << 2;
    QTest::newRow("jobs 0") << QStringList{"--jobs", "0", "@"} << 2;
    QTest::newRow("jobs not a number") << QStringList{"--jobs=many", "@"} << 2;
    QTest::newRow("missing filter file") << QStringList{"--filters", "@/none.filters", "@"} << 1;
    QTest::newRow("unconvertible parameter")
        << QStringList{"--filter", "Height", "Height1Cond=0;HeightCond=1e3;", "@"} << 1;
}

void TestQuarrowFind::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    image("a.png", 20, 10);
    for (QString &arg : arguments)
        arg.replace(u'@', dir_->path());
    const Result r = find(arguments);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err.isEmpty(), exitCode == 0 && !arguments.contains(dir_->path() + "/missing"));
}

void TestQuarrowFind::survivorsInListOrder()
{
    // Folders are walked in name order, case-insensitively, depth first; arguments in order.
    const QString b = image("tree/B.png", 30, 10);
    image("tree/a/narrow.png", 5, 10);
    const QString deep = image("tree/a/wide.png", 40, 10);
    const QString c = image("tree/c.jpg", 50, 10);
    const QString loose = image("loose.bmp", 60, 10);
    const Result r = find(
        {"--filter", "Width", "Width1Cond=0;WidthCond=10;", loose, dir_->filePath("tree"), loose});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    const QStringList expected{loose, deep, b, c, loose};
    QCOMPARE(QString::fromUtf8(r.out), expected.join(u'\n') + u'\n');
}

void TestQuarrowFind::masksSelectTheFiles()
{
    const QString bmp = image("x/one.bmp", 5, 5);
    const QString png = image("x/two.png", 5, 5);
    const Result walked = find({"--mask", "*.bmp;*.jpg", dir_->filePath("x")});
    QCOMPARE(QString::fromUtf8(walked.out), bmp + u'\n');
    // A file named as an argument is tested on its whole path.
    const Result named = find({"--mask=*x/two.*", bmp, png});
    QCOMPARE(QString::fromUtf8(named.out), png + u'\n');
    // An empty mask list matches nothing.
    const Result none = find({"--mask", "", dir_->filePath("x")});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(none.out, QByteArray());
    // The default takes the usual image types only.
    filterFile("x/three.txt", "text");
    QCOMPARE(find({dir_->filePath("x")}).out.count('\n'), 2);
}

void TestQuarrowFind::singleRowsFollowTheFileRows_data()
{
    QTest::addColumn<QByteArray>("fileRows");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<int>("exitCode");

    // A row that drops every file keeps a later unconvertible row from meeting any file.
    QTest::newRow("bad row after the file's rows never runs")
        << QByteArray("Width\r\nWidth1Cond=0;WidthCond=99999;\r\n")
        << QStringList{"Width", "Width1Cond=0;WidthCond=bad;"} << 0;
    QTest::newRow("bad row in the file runs first")
        << QByteArray("Width\r\nWidth1Cond=0;WidthCond=bad;\r\n")
        << QStringList{"Width", "Width1Cond=0;WidthCond=99999;"} << 1;
}

void TestQuarrowFind::singleRowsFollowTheFileRows()
{
    QFETCH(QByteArray, fileRows);
    QFETCH(QStringList, row);
    QFETCH(int, exitCode);
    image("a.png", 20, 10);
    // --filter before --filters on the command line: still applied after the file's rows.
    const Result r =
        find(QStringList{"--filter"} + row +
             QStringList{"--filters", filterFile("rows.filters", fileRows), dir_->path()});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, QByteArray());
}

void TestQuarrowFind::unconvertibleParameterNamesTheRow()
{
    const QString a = image("a.png", 20, 10);
    const QString rows =
        filterFile("two.txt", "Unknown\r\n\r\nWidth\r\nWidth1Cond=0;WidthCond=9;\r\n");
    const Result r =
        find({"--filters", rows, "--filter", "FileSize", "FileSizeCond=0;FileSizeVal=0x10;", a});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains("filter 3 (FileSize FileSizeCond=0;FileSizeVal=0x10;)"), qPrintable(err));
    QVERIFY2(err.contains("'0x10' is not a valid integer value"), qPrintable(err));
    QVERIFY2(err.contains(a), qPrintable(err));
}

void TestQuarrowFind::unreadableFilterFileIsNamed()
{
    image("a.png", 20, 10);
    QVERIFY(QDir(dir_->path()).mkdir("folder.filters"));
    const QString folder = dir_->filePath("folder.filters");
    const Result r = find({"--filters", folder, dir_->path()});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(QString::fromUtf8(r.err).contains(folder), r.err.constData());
}

void TestQuarrowFind::propsMatchTheManifest()
{
    const QString fixtures = qEnvironmentVariable("QUARROW_FIXTURES");
    if (fixtures.isEmpty() || !QFile::exists(fixtures + "/images/manifest.tsv"))
        QSKIP("QUARROW_FIXTURES does not point at the image fixtures");
    const QString images = fixtures + "/images/";
    const QStringList names{"png/exiftool-PNG.png", "jpeg/cmyk-200dpi.jpg",
                            "gif/animated-3-frames.gif", "bmp/core-header-v2.bmp", "bad/empty.jpg"};
    QFile manifest(images + "manifest.tsv");
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QStringList> expected;
    while (!manifest.atEnd()) {
        const QStringList cells = QString::fromUtf8(manifest.readLine()).trimmed().split(u'\t');
        if (names.contains(cells.value(0))) {
            const bool valid = cells.value(2) != "unreadable";
            expected[cells[0]] = valid ? QStringList{"1"} + cells.mid(2, 5)
                                       : QStringList{"0", "0", "0", "0", "0", "0"};
        }
    }
    QCOMPARE(expected.size(), names.size());

    QStringList paths;
    for (const QString &name : names)
        paths << images + name;
    const Result r = find(QStringList{"--props"} + paths);
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList cells = lines[i].split(u'\t');
        QCOMPARE(cells.size(), 8);
        QCOMPARE(cells[0], paths[i]);
        QCOMPARE(cells.mid(1, 6), expected[names[i]]);
        QCOMPARE(cells[7], QString::number(QFileInfo(paths[i]).size()));
    }
}

void TestQuarrowFind::namesThatAreNotUtf8KeepTheirBytes()
{
#ifdef Q_OS_UNIX
    const QString source = image("a.png", 20, 10);
    const QByteArray before = find({"--props", source}).out;
    QVERIFY(before.startsWith(QFile::encodeName(source) + "\t1\t20\t10\t"));

    QVERIFY(QDir(dir_->path()).mkdir("latin1"));
    const QByteArray name = QFile::encodeName(dir_->filePath("latin1")) + "/caf\xe9.png";
    QCOMPARE(::rename(QFile::encodeName(source).constData(), name.constData()), 0);
    QCOMPARE(find({dir_->filePath("latin1")}).out, name + '\n');
    const QByteArray after = find({"--props", dir_->filePath("latin1")}).out;
    // QTemporaryDir cannot remove a name that is not UTF-8 itself.
    ::unlink(name.constData());
    QCOMPARE(after, name + before.mid(QFile::encodeName(source).size()));
#else
    QSKIP("file names are bytes only on POSIX systems");
#endif
}

QTEST_GUILESS_MAIN(TestQuarrowFind)
#include "tst_quarrowfind.moc"
