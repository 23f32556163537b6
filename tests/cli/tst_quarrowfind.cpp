/*
 * Runs the quarrow-find program as a child process and compares its exit code, standard output and
 * standard error with the expected ones. A test typically fills the temporary folder that init()
 * has just made, passes arguments to find() and checks the Result it gets back. Functions ending
 * in _data supply the rows for the test of the same name, and several of them write '@' where the
 * test puts the folder's path. A few tests go round find(): they call the library directly, read
 * printed filter rows back with its list reader, source the bash completion script or connect the
 * program to a pseudo terminal. Tests share no files, so they can run alone or in any order.
 */
#include "csvreader.h"
#include "deeptree.h"
#include "filterkind.h"
#include "filterlistfile.h"
#include "findoutput.h"
#include "fixtures.h"
#include "testimage.h"

#include <climits>
#include <cstdio>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Qt Test calls the private slots: init() before a test function, and again before each data row
// of one. The helpers below are not slots, so they are not taken for tests. A new test needs a
// declaration here, and its rows need a slot with the same name plus _data.
class TestQuarrowFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void exitCodes_data();
    void exitCodes();
    void survivorsInListOrder();
    void masksSelectTheFiles();
    void rowsAreCheckedBeforeAnyFile_data();
    void rowsAreCheckedBeforeAnyFile();
    void unreadableFilterFileIsNamed();
    void oversizedFilterFileIsRefused_data();
    void oversizedFilterFileIsRefused();
    void placeholdersInNamesStayText();
    void usageErrorsShowArgumentsEscaped();
    void manyRowProblemsEndInACount_data();
    void manyRowProblemsEndInACount();
    void shortOptionsBuildTheDialogRows_data();
    void shortOptionsBuildTheDialogRows();
    void valueTheShellTookSaysToQuote_data();
    void valueTheShellTookSaysToQuote();
    void printedFiltersLoadBack();
    void megapixelsAndAspectKeepTheirFiles_data();
    void megapixelsAndAspectKeepTheirFiles();
    void formatIsFoundFromTheContent();
    void formatNamesAreCompleted();
    void rowsThatPassEverythingAreWarnedAbout_data();
    void rowsThatPassEverythingAreWarnedAbout();
    void print0EndsEveryRecordWithNul();
    void headerNamesThePropsFields();
    void jsonKeepsEveryNameExactly();
    void jsonEscapesControlCharacters_data();
    void jsonEscapesControlCharacters();
    void terminalShowsControlCharactersEscaped_data();
    void terminalShowsControlCharactersEscaped();
    void terminalGetsEscapedNamesPipeGetsBytes();
    void propsMatchTheManifest();
    void explainGivesEveryFileItsVerdict();
    void explainJsonNamesTheRowAndTheReason();
    void explainKeepsEveryRecordWhole();
    void csvQuotesNamesAndReadsBack();
    void sizesAreJudgedAsShownUnlessStored();
    void namesThatAreNotUtf8KeepTheirBytes();
    void everyOptionIsCompletedAndInTheManPage();
    void completedNamesWithSpacesStayWhole_data();
    void completedNamesWithSpacesStayWhole();
    void unreadablePathIsReported();
    void generalDecoderFormatsReadInEveryLocale();
    void foldersTooDeepAreCounted();

private:
    // What one run left behind. The exit code starts at -1, which the program's own codes 0, 1 and
    // 2 cannot equal, so a run that did not end normally fails the first comparison of its code.
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result find(const QStringList &arguments,
                const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    QString image(const QString &name, int width, int height);
    QString filterFile(const QString &name, const QByteArray &content);
    QStringList explainCorpus();

    // Replaced by init(), which destroys the former folder together with the files in it. Paths
    // built from it are therefore good for one test or one data row.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Starts the program without a shell, so arguments such as ">800" or "*" arrive as written, with
// no quoting. Both output channels are pipes, which is why names come out as raw bytes here;
// terminalGetsEscapedNamesPipeGetsBytes() sets up its own process to get a terminal instead.
TestQuarrowFind::Result TestQuarrowFind::find(const QStringList &arguments,
                                              const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARROW_FIND), arguments);
    Result r;
    // False from waitForFinished() covers a program that could not be started as well as one still
    // running after two minutes; a crash shows in the exit status. In these cases the untouched
    // Result goes back, with code -1 and empty output, and the QProcess destructor kills what
    // still runs.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.exitCode = process.exitCode();
    r.out = process.readAllStandardOutput();
    r.err = process.readAllStandardError();
    return r;
}

// Runs before each data row too, so the files of one row cannot be found by the search of the
// next. When the folder cannot be made, the failed check here keeps the test function from
// running.
void TestQuarrowFind::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Writes a picture of the given size into the temporary folder and returns its full path, which is
// what the program is expected to print. The name may hold a subfolder, as in "tree/a/wide.png".
QString TestQuarrowFind::image(const QString &name, int width, int height)
{
    return WriteTestImage(dir_->filePath(name), width, height);
}

// Writes the bytes unchanged, without text mode, so "\r\n" in a filter list stays as given. It
// also serves for other content, such as text under an image name or a hand-made JPEG header. The
// folder must exist already: "x/three.txt" works because images were put in x before. The file is
// closed on return, so the program sees it complete.
QString TestQuarrowFind::filterFile(const QString &name, const QByteArray &content)
{
    const QString path = dir_->filePath(name);
    QFile file(path);
    // QVERIFY returns without a value and so cannot be used in a function that returns a path;
    // qFatal ends the whole run instead.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The rows fix the meaning of the three codes. 0: something was kept, or help, version or filter
// rows were printed. 1: nothing was kept, or a filter row was refused for a value that is no
// number or under --strict. 2: the command line is wrong, a row is mistyped, or a path or filter
// file cannot be read.
void TestQuarrowFind::exitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("quiet");   // nothing on standard error
    QTest::addColumn<bool>("printed"); // the image is printed

    QTest::newRow("help") << QStringList{"--help"} << 0 << true << false;
    QTest::newRow("version") << QStringList{"--version"} << 0 << true << false;
    QTest::newRow("found") << QStringList{"--width", "=20", "@"} << 0 << true << true;
    // Finding nothing is an ordinary result: code 1 and a silent standard error. The next row
    // shows the same for a mask that leaves no file to test at all.
    QTest::newRow("found nothing") << QStringList{"--width", ">999", "@"} << 1 << true << false;
    QTest::newRow("nothing to search")
        << QStringList{"--mask", "*.none", "@"} << 1 << true << false;
    QTest::newRow("print filters needs no path")
        << QStringList{"--landscape", "--print-filters"} << 0 << true << false;
    // "1e3" is not taken as a whole number. A value that cannot be converted gives 1, whereas a
    // row that lacks a key or has a wrong kind gives 2, as in "mistyped row" below.
    QTest::newRow("unconvertible parameter")
        << QStringList{"--filter", "Height", "Height1Cond=0;HeightCond=1e3;", "@"} << 1 << false
        << false;
    // The --colors option writes codes 0 to 3, so 9 matches no choice and the row would let files
    // through. Without --strict that is just a warning; with it the run ends with 1 and prints
    // nothing.
    QTest::newRow("row that passes everything, strict")
        << QStringList{"--strict", "--filter", "ColorFormat", "Color=9;", "@"} << 1 << false
        << false;
    QTest::newRow("mistyped row") << QStringList{"--filter", "width", "Width1Cond=0;", "@"} << 2
                                  << false << false;
    // The key HeightCond is left out. With --lenient the row passes every file, so the image is
    // printed with code 0, while the warning makes standard error non-empty.
    QTest::newRow("mistyped row, lenient")
        << QStringList{"--lenient", "--filter", "Height", "Height1Cond=0;", "@"} << 0 << false
        << true;
    QTest::newRow("path that names nothing") << QStringList{"@/missing"} << 2 << false << false;
    // Code 2 wins over the 0 of the file that was found, so a caller learns that part of the
    // search failed although there is output.
    QTest::newRow("missing path beside a found file")
        << QStringList{"@/missing", "@"} << 2 << false << true;
    QTest::newRow("missing filter file")
        << QStringList{"--filters", "@/none.filters", "@"} << 2 << false << false;
    QTest::newRow("no path") << QStringList{"--props"} << 2 << false << false;
    QTest::newRow("unknown option") << QStringList{"--colour", "@"} << 2 << false << false;
    // The path stands in front so that it cannot be what is lacking: --filter takes "Width" as the
    // kind and finds no argument left for the parameters. "filters without file" uses the same
    // order.
    QTest::newRow("filter without parameters")
        << QStringList{"@", "--filter", "Width"} << 2 << false << false;
    QTest::newRow("filters without file") << QStringList{"@", "--filters"} << 2 << false << false;
    QTest::newRow("jobs 0") << QStringList{"--jobs", "0", "@"} << 2 << false << false;
    QTest::newRow("jobs not a number") << QStringList{"--jobs=many", "@"} << 2 << false << false;
    // 256 is the largest accepted number of jobs and 257 the first refused one. 2147483648 below
    // is 2^31, one more than a 32-bit int holds, so it checks that a number too large to convert
    // is refused and does not wrap round into the range.
    QTest::newRow("jobs 256") << QStringList{"--jobs", "256", "@"} << 0 << true << true;
    QTest::newRow("jobs 257") << QStringList{"--jobs", "257", "@"} << 2 << false << false;
    QTest::newRow("jobs beyond int")
        << QStringList{"--jobs", "2147483648", "@"} << 2 << false << false;
    // A comparison needs exactly one of the signs '>', '<' and '='. A bare 800 is refused, and so
    // is ">=800".
    QTest::newRow("width without condition")
        << QStringList{"--width", "800", "@"} << 2 << false << false;
    QTest::newRow("width at least") << QStringList{"--width", ">=800", "@"} << 2 << false << false;
    QTest::newRow("width negative") << QStringList{"--width", ">-1", "@"} << 2 << false << false;
    QTest::newRow("width too large")
        << QStringList{"--width", "<2147483648", "@"} << 2 << false << false;
    QTest::newRow("size with unknown unit")
        << QStringList{"--size", ">2T", "@"} << 2 << false << false;
    QTest::newRow("dimensions with one side")
        << QStringList{"--dimensions", ">800", "@"} << 2 << false << false;
    // The depths that --colors accepts are 32, 24, 8 and 1, as the rows of
    // shortOptionsBuildTheDialogRows_data() show.
    QTest::newRow("colours of 16 bits")
        << QStringList{"--colors", "16", "@"} << 2 << false << false;
    // A megapixel value is stored in tenths, so 0.5 becomes 5 and 12 becomes 120. 2.25 would be
    // 22.5 tenths, which no whole number can hold, and is refused, not rounded.
    QTest::newRow("megapixels with two decimals")
        << QStringList{"--megapixels", ">2.25", "@"} << 2 << false << false;
    QTest::newRow("megapixels without condition")
        << QStringList{"--megapixels", "2", "@"} << 2 << false << false;
    QTest::newRow("aspect without colon")
        << QStringList{"--aspect", "=16x9", "@"} << 2 << false << false;
    QTest::newRow("aspect with side 0")
        << QStringList{"--aspect", "=16:0", "@"} << 2 << false << false;
    // One unknown name refuses the whole option, although png alone would have been accepted.
    QTest::newRow("format unknown")
        << QStringList{"--format", "png,qoi", "@"} << 2 << false << false;
    QTest::newRow("format empty") << QStringList{"--format", "", "@"} << 2 << false << false;
    QTest::newRow("format of none") << QStringList{"--format", "gif", "@"} << 1 << true << false;
    // The same mistake written as a raw row is milder. PNG is still a known name, so the row does
    // filter; the unknown name gets a warning and even --strict goes on.
    QTest::newRow("format row with an unknown name")
        << QStringList{"--strict", "--filter", "Format", "Formats=QOI,png;", "@"} << 0 << false
        << true;
    // From here on the rows combine output options that exclude each other. -0 goes with --props
    // but not with --json or --csv, and --explain goes with --json and --csv but not with --props;
    // other tests use the permitted pairs.
    QTest::newRow("header without props") << QStringList{"--header", "@"} << 2 << false << false;
    QTest::newRow("props and json") << QStringList{"--props", "--json", "@"} << 2 << false << false;
    QTest::newRow("print0 and json") << QStringList{"-0", "--json", "@"} << 2 << false << false;
    QTest::newRow("csv and json") << QStringList{"--csv", "--json", "@"} << 2 << false << false;
    QTest::newRow("print0 and csv") << QStringList{"-0", "--csv", "@"} << 2 << false << false;
    QTest::newRow("explain and props")
        << QStringList{"--explain", "--props", "@"} << 2 << false << false;
    // The image is printed although it was dropped, because --explain lists dropped files with
    // their verdict. The code still says that nothing passed, and the counts per filter go to
    // standard error, so that is not quiet.
    QTest::newRow("explained, nothing passed")
        << QStringList{"--explain", "--width", ">999", "@"} << 1 << false << true;
}

// Runs one row against a folder holding a single 20 x 10 PNG. The picture is there for the rows
// about wrong usage too, so an empty output means that the program refused to search, not that
// there was nothing to find.
void TestQuarrowFind::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(bool, quiet);
    QFETCH(bool, printed);
    image("a.png", 20, 10);
    for (QString &arg : arguments)
        arg.replace(u'@', dir_->path());
    const Result r = find(arguments);
    QCOMPARE(r.exitCode, exitCode);
    // Compared in both directions: a row marked quiet must leave standard error empty, and a row
    // not marked so must have written something there.
    QVERIFY2(r.err.isEmpty() == quiet, r.err.constData());
    // A missing path does not keep the others from being searched.
    QCOMPARE(r.out.contains("a.png"), printed);
}

void TestQuarrowFind::survivorsInListOrder()
{
    // Folders are walked in name order, case-insensitively, depth first; arguments in order.
    const QString b = image("tree/B.png", 30, 10);
    // Width 5 fails the condition "larger than 10", so this file has to be absent from the
    // expected list.
    image("tree/a/narrow.png", 5, 10);
    const QString deep = image("tree/a/wide.png", 40, 10);
    const QString c = image("tree/c.jpg", 50, 10);
    const QString loose = image("loose.bmp", 60, 10);
    const Result r = find(
        {"--filter", "Width", "Width1Cond=0;WidthCond=10;", loose, dir_->filePath("tree"), loose});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    // Within tree the folder a comes before B.png, and B.png before c.jpg, which a case-sensitive
    // sort would order differently. loose.bmp was named twice and is printed twice, so duplicates
    // among the arguments are kept.
    const QStringList expected{loose, deep, b, c, loose};
    QCOMPARE(QString::fromUtf8(r.out), expected.join(u'\n') + u'\n');
}

void TestQuarrowFind::masksSelectTheFiles()
{
    const QString bmp = image("x/one.bmp", 5, 5);
    const QString png = image("x/two.png", 5, 5);
    // Masks are separated by semicolons, and a file is taken when one of them matches; no JPEG
    // exists here, so that mask simply adds nothing.
    const Result walked = find({"--mask", "*.bmp;*.jpg", dir_->filePath("x")});
    QCOMPARE(QString::fromUtf8(walked.out), bmp + u'\n');
    // A file named as an argument is tested on its whole path.
    const Result named = find({"--mask=*x/two.*", bmp, png});
    QCOMPARE(QString::fromUtf8(named.out), png + u'\n');
    // An empty mask list matches nothing.
    const Result none = find({"--mask", "", dir_->filePath("x")});
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(none.out, QByteArray());
    // The default takes the usual image types only.
    filterFile("x/three.txt", "text");
    QCOMPARE(find({dir_->filePath("x")}).out.count('\n'), 2);
}

// The messages are compared with their filter number and source. Rows of a list file are numbered
// before those of --filter, so with one row in the file the row given as an option is filter 2,
// though it stands first on the command line.
void TestQuarrowFind::rowsAreCheckedBeforeAnyFile_data()
{
    QTest::addColumn<QByteArray>("fileRows");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("message");

    // A row that drops every file does not keep a later bad row from being found.
    QTest::newRow("bad row after a row that drops everything")
        << QByteArray("Width\r\nWidth1Cond=0;WidthCond=99999;\r\n")
        << QStringList{"Width", "Width1Cond=0;WidthCond=bad;"}
        << "filter 2 (Width 'Width1Cond=0;WidthCond=bad;', from --filter): the value 'bad' of "
           "key 'WidthCond' is not a whole number";
    QTest::newRow("bad row in the file")
        << QByteArray("Unknown\r\n\r\nFileSize\r\nFileSizeCond=0;FileSizeVal=0x10;\r\n")
        << QStringList{"Width", "Width1Cond=0;WidthCond=99999;"}
        << "filter 2 (FileSize 'FileSizeCond=0;FileSizeVal=0x10;', from @/rows.filters line 3): "
           "the value '0x10' of key 'FileSizeVal' is not a whole number";
}

void TestQuarrowFind::rowsAreCheckedBeforeAnyFile()
{
    QFETCH(QByteArray, fileRows);
    QFETCH(QStringList, row);
    QFETCH(QString, message);
    const QString a = image("a.png", 20, 10);
    // --lenient: the unknown row of the file is only warned about.
    const Result r =
        find(QStringList{"--lenient", "--filter"} + row +
             QStringList{"--filters", filterFile("rows.filters", fileRows), dir_->path()});
    // Code 1 belongs to the value that could not be converted, and --lenient does not soften it.
    // If the rows were checked only as files reached them, the first test row would hide the
    // second one's mistake, because no file is wider than 99999.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(message.replace(u'@', dir_->path())), qPrintable(err));
    QVERIFY2(!err.contains(a), qPrintable(err)); // the row is at fault, not a file
}

// A folder stands in for an unreadable list: it exists, yet cannot be read as a file, whatever
// rights the user running the test has.
void TestQuarrowFind::unreadableFilterFileIsNamed()
{
    image("a.png", 20, 10);
    QVERIFY(QDir(dir_->path()).mkdir("folder.filters"));
    const QString folder = dir_->filePath("folder.filters");
    const Result r = find({"--filters", folder, dir_->path()});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QVERIFY2(QString::fromUtf8(r.err).contains(folder), r.err.constData());
}

void TestQuarrowFind::oversizedFilterFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");

    // 1,048,576 line ends make 524,288 rows of two empty lines each, well past the limit of
    // 100,000, in a file of just one megabyte.
    QTest::newRow("a megabyte of empty lines")
        << QByteArray(1024 * 1024, '\n') << "more than 100000 filter rows";
    const QByteArray longRow = "Width1Cond=0;WidthCond=1;" + QByteArray(64 * 1024, 'x');
    QTest::newRow("a parameter string over 64 KiB")
        << "Height\r\nHeight1Cond=0;HeightCond=1;\r\nWidth\r\n" + longRow + "\r\n"
        << "Line 4 holds more than 65536 characters.";
}

void TestQuarrowFind::oversizedFilterFileIsRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    image("a.png", 20, 10);
    const QString file = filterFile("large.filters", content);
    const Result r = find({"--filters", file, dir_->path()});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    const QString err = QString::fromUtf8(r.err);
    QVERIFY2(err.contains(file), qPrintable(err));
    QVERIFY2(err.contains(message), qPrintable(err));
    // One line end means one message: the refusal is not followed by complaints about single rows.
    QCOMPARE(err.count(u'\n'), 1);
}

// Placeholders in a list's name and in a row are text, never filled in with other values.
void TestQuarrowFind::placeholdersInNamesStayText()
{
    // The picture, the list and the format name all contain "%1". If a message were filled in by
    // repeated arg() calls, a later value would land inside an earlier one, and the texts compared
    // below would differ.
    const QString a = image("a%1.png", 20, 10);
    const QString list = filterFile("%1 %2.filters", "Format\r\nFormats=%1,PNG;\r\n");
    const Result r = find({"--explain", "--filters", list, a});
    QCOMPARE(r.exitCode, 0);
    // PNG in the row is a known format, so the file is kept, and the unknown "%1" merely earns a
    // warning.
    QCOMPARE(r.out, QFile::encodeName(a) + "\tkept\n");
    const QString err = QString::fromUtf8(r.err);
    // arg() is used once, for the list's path, and the result is then joined with '+'. A further
    // arg() on it would replace the "%1" that belongs to the list's name.
    const QString source = QStringLiteral("from %1 line 1)").arg(list);
    QVERIFY2(err.contains(QStringLiteral("filter 1 (Format 'Formats=%1,PNG;', ") + source),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("filter 1 (Format: %1 or PNG, ") + source +
                          QStringLiteral(": 1 of 1 kept\n0 of 1 files could not be read\n")),
             qPrintable(err));
}

// The argument holds an escape byte and a backslash. The message shows the byte as the four
// characters \033 and doubles the backslash, so a terminal sequence in an argument is displayed
// and not carried out, and a real backslash can be told from the start of an escape.
void TestQuarrowFind::usageErrorsShowArgumentsEscaped()
{
    const Result r = find({"--x\x1b[2J\\", dir_->path()});
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.err, "quarrow-find: unknown option --x\\033[2J\\\\\nTry 'quarrow-find --help'.\n");
}

void TestQuarrowFind::manyRowProblemsEndInACount_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("mistyped") << QString() << 2 << "quarrow-find: ";
    QTest::newRow("lenient") << "--lenient" << 0 << "quarrow-find: warning: ";
}

// The list holds 25 bad rows. The first 10 are named one by one and the last line counts the other
// 25 - 10 = 15, which gives 11 lines. The form is the same whether the rows are refused (code 2)
// or let through with --lenient (code 0); only the prefix differs.
void TestQuarrowFind::manyRowProblemsEndInACount()
{
    QFETCH(QString, option);
    QFETCH(int, exitCode);
    QFETCH(QString, prefix);
    const QString a = image("a.png", 20, 10);
    const QString file =
        filterFile("unknown.filters", QByteArray("Colour\r\nColor=1;\r\n").repeated(25));
    QStringList arguments{"--filters", file, a};
    if (!option.isEmpty())
        arguments.prepend(option);
    const Result r = find(arguments);
    QCOMPARE(r.exitCode, exitCode);
    const QStringList lines = QString::fromUtf8(r.err).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 11);
    // Filters are numbered from 1 in messages, so the line at index 0 names filter 1.
    for (int i = 0; i < 10; ++i)
        QVERIFY2(lines[i].startsWith(prefix + QStringLiteral("filter %1 (Colour").arg(i + 1)),
                 qPrintable(lines[i]));
    QCOMPARE(lines.last(), prefix + "15 more filter rows have problems like those above; they are "
                                    "not listed.");
}

// Conditions are stored as codes: 0 for larger, 1 for smaller, 2 for equal. The rows also show
// what is accepted in writing a value, such as the blank in "= 800" and the capital X in "32X32".
// The stored text must match to the character, including the ';' at the end.
void TestQuarrowFind::shortOptionsBuildTheDialogRows_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");

    // The rows the filter dialogs write for the same choices.
    QTest::newRow("width larger") << QStringList{"--width", ">800"} << "Width"
                                  << "Width1Cond=0;WidthCond=800;";
    QTest::newRow("width smaller") << QStringList{"--width=<800"} << "Width"
                                   << "Width1Cond=1;WidthCond=800;";
    QTest::newRow("width equal") << QStringList{"--width", "= 800"} << "Width"
                                 << "Width1Cond=2;WidthCond=800;";
    QTest::newRow("height") << QStringList{"--height", "<600"} << "Height"
                            << "Height1Cond=1;HeightCond=600;";
    QTest::newRow("dimensions") << QStringList{"--dimensions", ">1920x1080"} << "WidthHeight"
                                << "WidthHeightCond=0;WidthCond=1920;HeightCond=1080;";
    QTest::newRow("dimensions equal") << QStringList{"--dimensions", "=32X32"} << "WidthHeight"
                                      << "WidthHeightCond=2;WidthCond=32;HeightCond=32;";
    // File sizes are stored in units of 1024 bytes, rounded up: 1025 bytes are just over one unit
    // and become 2. "1.5K" below becomes 2 in the same way, "2M" is 2 x 1024 = 2048, and "1.5G" is
    // 1.5 x 1024 x 1024 = 1572864, with nothing to round.
    QTest::newRow("size in bytes, rounded up") << QStringList{"--size", ">1025"} << "FileSize"
                                               << "FileSizeCond=0;FileSizeVal=2;";
    QTest::newRow("size of 0 bytes") << QStringList{"--size", "=0"} << "FileSize"
                                     << "FileSizeCond=2;FileSizeVal=0;";
    QTest::newRow("size in k") << QStringList{"--size", "<300k"} << "FileSize"
                               << "FileSizeCond=1;FileSizeVal=300;";
    QTest::newRow("size in K with a fraction") << QStringList{"--size", "<1.5K"} << "FileSize"
                                               << "FileSizeCond=1;FileSizeVal=2;";
    QTest::newRow("size in M") << QStringList{"--size", ">2M"} << "FileSize"
                               << "FileSizeCond=0;FileSizeVal=2048;";
    QTest::newRow("size in G") << QStringList{"--size", "<1.5G"} << "FileSize"
                               << "FileSizeCond=1;FileSizeVal=1572864;";
    QTest::newRow("dpi") << QStringList{"--dpi", "<300"} << "Resolution"
                         << "ResolutCond=1;ResolutVal=300;";
    QTest::newRow("landscape") << QStringList{"--landscape"} << "LandscapePortrait"
                               << "Orientation=0;";
    QTest::newRow("portrait") << QStringList{"--portrait"} << "LandscapePortrait"
                              << "Orientation=1;";
    QTest::newRow("32 bits") << QStringList{"--colors", "32"} << "ColorFormat"
                             << "Color=0;";
    QTest::newRow("24 bits") << QStringList{"--colors", "24"} << "ColorFormat"
                             << "Color=1;";
    QTest::newRow("8 bits") << QStringList{"--colors", "8"} << "ColorFormat"
                            << "Color=2;";
    QTest::newRow("1 bit") << QStringList{"--colors=1"} << "ColorFormat"
                           << "Color=3;";
    QTest::newRow("megapixels") << QStringList{"--megapixels", ">12"} << "Megapixels"
                                << "MegapixelsCond=0;MegapixelsVal=120;";
    QTest::newRow("megapixels with a decimal")
        << QStringList{"--megapixels", "<0.5"} << "Megapixels"
        << "MegapixelsCond=1;MegapixelsVal=5;";
    QTest::newRow("aspect") << QStringList{"--aspect", "=16:9"} << "AspectRatio"
                            << "AspectCond=2;AspectW=16;AspectH=9;AspectTol=1;";
    // The longer side is stored first, so 2:3 becomes 3:2. The sign is not turned with it: '<'
    // stays code 1. The tolerance AspectTol=1 is added by the option, which has no way of its own
    // to give it in these rows.
    QTest::newRow("aspect written turned") << QStringList{"--aspect", "<2:3"} << "AspectRatio"
                                           << "AspectCond=1;AspectW=3;AspectH=2;AspectTol=1;";
    QTest::newRow("format") << QStringList{"--format", "png"} << "Format"
                            << "Formats=PNG;";
    // Names are matched without regard to case, and blanks round them are dropped. "jpeg 2000" and
    // "JPEG 2000" are the same format, so four names written give three stored, in the order of
    // first mention.
    QTest::newRow("formats, written as the reader names them")
        << QStringList{"--format=jpeg 2000, Xcf,webp,JPEG 2000"} << "Format"
        << "Formats=JPEG 2000,XCF,WebP;";
    // Other common names map to one stored name: jpg and Jpeg both give JPEG, which is kept once,
    // and NEF gives RAW. Six names become five.
    QTest::newRow("formats by their common other names")
        << QStringList{"--format", "jpg,TIF,heic,Jpeg,jp2,NEF"} << "Format"
        << "Formats=JPEG,TIFF,HEIF,JPEG 2000,RAW;";
}

// Checks an option in two ways: the row it prints, and the files it finds compared with those of
// the same row given through --filter. Where none of the three pictures fits, both runs give empty
// output and code 1, which counts as agreement; which files a condition keeps is checked by other
// tests.
void TestQuarrowFind::shortOptionsBuildTheDialogRows()
{
    QFETCH(QStringList, option);
    QFETCH(QString, kind);
    QFETCH(QString, params);
    // --print-filters needs no path, since it writes the rows and searches nothing. Both lines of
    // a row end in "\r\n", as in a saved list.
    const Result printed = find(option + QStringList{"--print-filters"});
    QCOMPARE(printed.exitCode, 0);
    QCOMPARE(QString::fromUtf8(printed.out), kind + "\r\n" + params + "\r\n");

    // The option and its row written out find the same files.
    image("wide.png", 40, 10);
    image("tall.png", 10, 40);
    image("big.png", 400, 400);
    const Result viaOption = find(option + QStringList{"--props", dir_->path()});
    const Result viaRow = find({"--filter", kind, params, "--props", dir_->path()});
    QCOMPARE(viaOption.out, viaRow.out);
    QCOMPARE(viaOption.exitCode, viaRow.exitCode);
}

void TestQuarrowFind::valueTheShellTookSaysToQuote_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("hint"); ///< empty: no hint expected

    // "--size >2M @" unquoted: the shell writes a file named 2M; the option gets what is left.
    QTest::newRow("no value left") << QStringList{"@", "--size"} << "--size '>2M'";
    // The folder's path becomes the value of --size. It has no sign in front and names something
    // that exists, which is what remains after a shell took ">2M" as a redirection.
    QTest::newRow("the path after it") << QStringList{"--size", "@"} << "--size '>2M'";
    // --width takes the next argument, "--height", as its value. The hint must be about --width,
    // the option that lost its value.
    QTest::newRow("the option after it")
        << QStringList{"--width", "--height", ">5", "@"} << "--width '>800'";
    QTest::newRow("a file named like the value")
        << QStringList{"--dimensions", "@/1920x1080", "@"} << "--dimensions '>1920x1080'";
    // These two rows get the plain error without the hint. 800 names no file, so it looks like a
    // forgotten sign, and in ">8x" the sign has arrived, so the shell did not take it.
    QTest::newRow("no sign, no such file") << QStringList{"--width", "800", "@"} << "";
    QTest::newRow("a sign, a wrong number") << QStringList{"--width", ">8x", "@"} << "";
}

void TestQuarrowFind::valueTheShellTookSaysToQuote()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, hint);
    image("a.png", 20, 10);
    // Creates the file that a shell would have been told to write for ">1920x1080". It may stay
    // empty, because its existence is what matters.
    QFile named(dir_->filePath("1920x1080"));
    QVERIFY(named.open(QIODevice::WriteOnly));
    named.close();
    for (QString &arg : arguments)
        arg.replace(u'@', dir_->path());
    const Result r = find(arguments);
    QCOMPARE(r.exitCode, 2);
    const QString err = QString::fromUtf8(r.err);
    // Checked in both directions, so the advice must also stay away where quoting would not help.
    QCOMPARE(err.contains("Quote the value"), !hint.isEmpty());
    if (!hint.isEmpty())
        QVERIFY2(err.contains(hint), qPrintable(err));
}

void TestQuarrowFind::printedFiltersLoadBack()
{
    const QString file = filterFile("first.filters", "Height\r\nHeight1Cond=1;HeightCond=50;\r\n");
    // File rows first, then the command line's in its order, as the search applies them.
    const Result r =
        find({"--lenient", "--portrait", "--filter", "Width", "Width1Cond=2;WidthCond=7",
              "--filters", file, "--size", ">1M", "--print-filters"});
    QCOMPARE(r.exitCode, 0);
    // The output goes into a file byte for byte and is read by the library's own list reader, so
    // line ends and row layout have to be what that reader takes.
    const QString printed = filterFile("printed.filters", r.out);
    quarrow::FilterList rows;
    QVERIFY(quarrow::ReadFilterListFile(printed, rows));
    // The list's row comes first although --filters stands in the middle of the command line. The
    // Width row keeps its parameters as typed, without the final ';', so printing does not repair
    // a row. That flaw is also why --lenient is needed here, and why the warning below names
    // filter 3.
    const quarrow::FilterList expected{{"Height", "Height1Cond=1;HeightCond=50;"},
                                       {"LandscapePortrait", "Orientation=1;"},
                                       {"Width", "Width1Cond=2;WidthCond=7"},
                                       {"FileSize", "FileSizeCond=0;FileSizeVal=1024;"}};
    QCOMPARE(rows, expected);
    QVERIFY2(r.err.contains("warning: filter 3"), r.err.constData());
}

void TestQuarrowFind::megapixelsAndAspectKeepTheirFiles_data()
{
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QStringList>("kept");

    // One megapixel counts as 1,000,000 pixels: 1920 x 1080 = 2,073,600 and 1920 x 1200 =
    // 2,304,000 are over two million, while 1280 x 720 = 921,600 and 800 x 800 = 640,000 are not.
    QTest::newRow("over 2,000,000 pixels")
        << QStringList{"--megapixels", ">2"}
        << QStringList{"a-1920x1080", "b-1080x1920", "c-1920x1200"};
    // 1920:1080 and 1280:720 are both 16:9, and the upright 1080 x 1920 counts as well because the
    // longer side is compared with the shorter. 1920:1200 is 1.6 against 1.78 and falls outside
    // the tolerance.
    QTest::newRow("16:9 either way") << QStringList{"--aspect", "=16:9"}
                                     << QStringList{"a-1920x1080", "b-1080x1920", "d-1280x720"};
    QTest::newRow("wider than 3:2")
        << QStringList{"--aspect", ">3:2"}
        << QStringList{"a-1920x1080", "b-1080x1920", "c-1920x1200", "d-1280x720"};
    // The square has a ratio of 1, below 4:3 = 1.33. The next narrowest picture, 1920 x 1200 with
    // 1.6, is already above it.
    QTest::newRow("narrower than 4:3")
        << QStringList{"--aspect", "<4:3"} << QStringList{"e-800x800"};
}

void TestQuarrowFind::megapixelsAndAspectKeepTheirFiles()
{
    QFETCH(QStringList, option);
    QFETCH(QStringList, kept);
    // The letters a to e put in front of the names make the walk's name order the same as the
    // order of this list, so the expected output can be written down in that order.
    const QList<QSize> sizes{{1920, 1080}, {1080, 1920}, {1920, 1200}, {1280, 720}, {800, 800}};
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        image(QStringLiteral("%1-%2x%3.png")
                  .arg(QChar(char16_t(u'a' + i)))
                  .arg(sizes[i].width())
                  .arg(sizes[i].height()),
              sizes[i].width(), sizes[i].height());
    }
    QStringList expected;
    for (const QString &name : std::as_const(kept))
        expected << dir_->filePath(name + ".png");
    const QString found = expected.join(u'\n') + u'\n';

    const Result r = find(option + QStringList{dir_->path()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), found);

    // The printed row, read back as a filter list, keeps the same files.
    const Result printed = find(option + QStringList{"--print-filters"});
    QCOMPARE(printed.exitCode, 0);
    // The list is saved in the folder that is searched next. Its suffix is not among the image
    // types taken by default, so it does not turn up in the result.
    const QString file = filterFile("printed.filters", printed.out);
    const Result viaFile = find({"--filters", file, dir_->path()});
    QCOMPARE(viaFile.exitCode, 0);
    QCOMPARE(QString::fromUtf8(viaFile.out), found);
}

void TestQuarrowFind::formatIsFoundFromTheContent()
{
    image("a.png", 20, 10);
    // Written under a .png name first, so that the content is PNG, and then renamed. The search
    // for png must find it despite its .jpg suffix.
    const QString pngNamedJpg = image("b-png.jpg.png", 20, 10);
    QVERIFY(QFile::rename(pngNamedJpg, dir_->filePath("b-png.jpg")));
    image("c.jpg", 20, 10);
    image("d.bmp", 20, 10);
    // The opposite case: the suffix says PNG but the content is text, so the format filter drops
    // it.
    filterFile("e-notes.png", "not an image");
    // The empty string at the end makes join() add the line end that follows the last name.
    const QString found =
        QStringList{dir_->filePath("a.png"), dir_->filePath("b-png.jpg"), ""}.join(u'\n');

    const Result r = find({"--format", "png", dir_->path()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), found);

    // The printed row loads into the window's list and keeps the same files through --filters.
    const Result printed = find({"--format", "PNG", "--print-filters"});
    QCOMPARE(printed.exitCode, 0);
    const QString file = filterFile("printed.filters", printed.out);
    quarrow::FilterList rows;
    QVERIFY(quarrow::ReadFilterListFile(file, rows));
    QCOMPARE(rows, quarrow::FilterList({{"Format", "Formats=PNG;"}}));
    const Result viaFile = find({"--filters", file, dir_->path()});
    QCOMPARE(viaFile.exitCode, 0);
    QCOMPARE(QString::fromUtf8(viaFile.out), found);

    // An unknown name is refused with the names that are known.
    const Result unknown = find({"--format", "png,Jpeg2000", dir_->path()});
    // "Jpeg2000" without the blank is not a known name, although "jpeg 2000" is. The good name png
    // does not rescue the option: nothing is searched, and the message lists the names to choose
    // from.
    QCOMPARE(unknown.exitCode, 2);
    QCOMPARE(unknown.out, QByteArray());
    const QString err = QString::fromUtf8(unknown.err);
    QVERIFY2(err.contains("--format 'png,Jpeg2000'"), qPrintable(err));
    QVERIFY2(err.contains(quarrow::FilterFormatChoices().join(", ")), qPrintable(err));
}

// Drives the completion script without an interactive shell: bash sources it, COMP_WORDS and
// COMP_CWORD are set by hand to describe the command line, the function is called and its
// COMPREPLY is printed one entry to a line. The first argument after the script text becomes $0,
// the second $1, the word to complete.
void TestQuarrowFind::formatNamesAreCompleted()
{
    QProcess bash;
    bash.start("bash", {"-c",
                        "source \"$0\"; COMP_WORDS=(quarrow-find --format \"$1\"); COMP_CWORD=2; "
                        "_quarrow_find; printf '%s\\n' \"${COMPREPLY[@]}\"",
                        QStringLiteral(QUARROW_FIND_COMPLETION), QString()});
    QVERIFY(bash.waitForFinished());
    QString completed = QString::fromUtf8(bash.readAllStandardOutput());
    // The script puts a backslash before the blank in names such as "JPEG 2000". It is taken out
    // here so that the list can be compared, order included, with the one the program itself uses.
    completed.replace(QStringLiteral("\\ "), QStringLiteral(" "));
    QCOMPARE(completed.split(u'\n', Qt::SkipEmptyParts), quarrow::FilterFormatChoices());

    bash.start("bash", {"-c",
                        "source \"$0\"; COMP_WORDS=(quarrow-find --format \"$1\"); COMP_CWORD=2; "
                        "_quarrow_find; printf '%s\\n' \"${COMPREPLY[@]}\"",
                        QStringLiteral(QUARROW_FIND_COMPLETION), QStringLiteral("png,jpeg")});
    QVERIFY(bash.waitForFinished());
    // In a comma-separated list just the last name is completed, and what was typed before it has
    // to be repeated in each proposal, because bash replaces the whole word. "jpeg" fits two names
    // whatever its case.
    QCOMPARE(QString::fromUtf8(bash.readAllStandardOutput()),
             QStringLiteral("png,JPEG\npng,JPEG\\ 2000\n"));
}

void TestQuarrowFind::rowsThatPassEverythingAreWarnedAbout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<bool>("mistyped"); // refused unless --lenient

    QTest::newRow("kind in lower case") << "width"
                                        << "Width1Cond=0;WidthCond=2000;"
                                        << "did you mean 'Width'?" << true;
    QTest::newRow("unknown kind") << "Colour"
                                  << "Color=1;"
                                  << "'Colour' is not a kind of filter" << true;
    // The pair without its ';' does not count, so WidthCond would be lacking and the row would
    // filter nothing.
    QTest::newRow("no final semicolon") << "Width"
                                        << "Width1Cond=0;WidthCond=2000"
                                        << "its pair 'WidthCond=2000' lacks the final ';'" << true;
    QTest::newRow("missing key") << "FileSize"
                                 << "FileSizeVal=1;"
                                 << "key 'FileSizeCond' is missing" << true;
    // 5 is a proper number but stands for no choice. Such a row is merely warned about unless
    // --strict is given, unlike the mistyped ones, which are refused by default.
    QTest::newRow("colour code out of range") << "ColorFormat"
                                              << "Color=5;"
                                              << "Color=5 is not one of the codes" << false;
    QTest::newRow("condition out of range") << "Resolution"
                                            << "ResolutCond=-1;ResolutVal=1;"
                                            << "ResolutCond=-1 is not one of the codes" << false;
    QTest::newRow("no format named") << "Format"
                                     << "Formats= ;"
                                     << "Formats names no format" << true;
}

// Runs the same row in three modes. By default a mistyped row gives 2 and no output, while a row
// with an unknown code is warned about and passes the file. With --lenient both kinds pass it with
// code 0. With --strict both end with 1 and print nothing.
void TestQuarrowFind::rowsThatPassEverythingAreWarnedAbout()
{
    QFETCH(QString, kind);
    QFETCH(QString, params);
    QFETCH(QString, warning);
    QFETCH(bool, mistyped);
    const QString a = image("a.png", 20, 10);
    const QString label = "filter 1 (" + kind + " '" + params + "', from --filter): ";

    // A mistyped row would let every file pass, so an rm fed by the output would take them all.
    const Result plain = find({"--filter", kind, params, a});
    QCOMPARE(plain.exitCode, mistyped ? 2 : 0);
    QCOMPARE(plain.out, mistyped ? QByteArray() : QFile::encodeName(a) + '\n');
    const QString plainErr = QString::fromUtf8(plain.err);
    QVERIFY2(plainErr.startsWith((mistyped ? "quarrow-find: " : "quarrow-find: warning: ") + label),
             qPrintable(plainErr));
    QVERIFY2(plainErr.contains(warning), qPrintable(plainErr));

    // With --lenient the row still lets every file pass, as the window does.
    const Result lenient = find({"--lenient", "--filter", kind, params, a});
    QCOMPARE(lenient.exitCode, 0);
    QCOMPARE(lenient.out, QFile::encodeName(a) + '\n');
    const QString err = QString::fromUtf8(lenient.err);
    QVERIFY2(err.startsWith("quarrow-find: warning: " + label), qPrintable(err));
    QVERIFY2(err.contains(warning), qPrintable(err));
    QVERIFY2(err.contains("The row lets every file pass."), qPrintable(err));

    // --lenient comes later on the command line and still does not cancel --strict.
    const Result strict = find({"--strict", "--lenient", "--filter", kind, params, a});
    QCOMPARE(strict.exitCode, 1);
    QCOMPARE(strict.out, QByteArray());
    QVERIFY2(QString::fromUtf8(strict.err).contains(warning), strict.err.constData());
}

void TestQuarrowFind::print0EndsEveryRecordWithNul()
{
    // A line break in the name would split the record if lines were the separator, which is the
    // case -0 exists for.
    const QString odd = image("line\nbreak.png", 20, 10);
    const QString plain = image("plain.png", 30, 10);
    const QByteArray oddName = QFile::encodeName(odd);
    const QByteArray plainName = QFile::encodeName(plain);
    QCOMPARE(find({"-0", dir_->path()}).out, oddName + '\0' + plainName + '\0');
    QCOMPARE(find({"--print0", "--width", ">25", dir_->path()}).out, plainName + '\0');
    // The header line ends in NUL as well. Otherwise it would run into the first path when the
    // output is split.
    const QByteArray props = find({"--props", "--header", "-0", dir_->path()}).out;
    const QList<QByteArray> records = props.split('\0');
    QCOMPARE(records.size(), 4); // header, two files, the empty rest after the last NUL
    QCOMPARE(records[0], "path\tvalid\twidth\theight\tbits_per_sample\tsamples_per_pixel\tdpi_x\t"
                         "size_bytes");
    QVERIFY(records[1].startsWith(oddName + "\t1\t20\t10\t"));
    QCOMPARE(records[3], QByteArray());
}

void TestQuarrowFind::headerNamesThePropsFields()
{
    const QString a = image("a.png", 20, 10);
    // The header and one record, each with its line end, split into three parts, the last of them
    // empty.
    const QList<QByteArray> lines = find({"--header", "--props", a}).out.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].split('\t').size(), lines[1].split('\t').size());
    QVERIFY(lines[0].startsWith("path\tvalid\twidth\t"));
    // An empty table still names its fields.
    const Result none = find({"--header", "--props", "--width", ">99", a});
    QCOMPARE(none.exitCode, 1);
    QCOMPARE(
        none.out,
        QByteArray(
            "path\tvalid\twidth\theight\tbits_per_sample\tsamples_per_pixel\tdpi_x\tsize_bytes\n"));
}

void TestQuarrowFind::jsonKeepsEveryNameExactly()
{
#ifdef Q_OS_UNIX
    const QString source = image("a.png", 20, 10);
    const qint64 size = QFileInfo(source).size();
    image("tab\there.png", 30, 10);
    // The byte 0xe9 is "é" in Latin-1 and on its own is not valid UTF-8. A QString cannot carry
    // such a name to the file system and back, so the path is built as bytes and the POSIX
    // rename() is used.
    const QByteArray latin1 = QFile::encodeName(dir_->path()) + "/caf\xe9.png";
    QCOMPARE(::rename(QFile::encodeName(source).constData(), latin1.constData()), 0);
    const Result r = find({"--json", dir_->path()});
    ::unlink(latin1.constData()); // QTemporaryDir cannot remove a name that is not UTF-8
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // Two records and the empty rest after the last line end. "caf..." sorts before "tab...", so
    // the renamed file is the first.
    QCOMPARE(lines.size(), 3);
    QJsonParseError error;
    const QJsonObject first = QJsonDocument::fromJson(lines[0], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    // path_base64 gives back the exact bytes, while path is readable text in which the invalid
    // byte has become U+FFFD. For the second file, whose name is valid, path is already exact and
    // the extra key is left out.
    QCOMPARE(QByteArray::fromBase64(first["path_base64"].toString().toLatin1()), latin1);
    QCOMPARE(first["path"].toString(),
             QFile::decodeName(QFile::encodeName(dir_->path())) + "/caf\uFFFD.png");
    QCOMPARE(first["valid"].toBool(), true);
    QCOMPARE(first["width"].toInt(), 20);
    QCOMPARE(first["height"].toInt(), 10);
    QCOMPARE(first["size_bytes"].toInteger(), size);
    QCOMPARE(first["format"].toString(), "PNG");
    // Asks for a key that is there and holds null. Reading an absent key gives an undefined value,
    // for which isNull() is false.
    QVERIFY(first["orientation"].isNull());
    const QJsonObject second = QJsonDocument::fromJson(lines[1], &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(second["path"].toString(), dir_->filePath("tab\there.png"));
    QVERIFY(!second.contains("path_base64"));
    QVERIFY(lines[1].contains("tab\\there"));

    // A file that is no image still gets its record, with valid set to false and null where
    // nothing could be found out.
    filterFile("notes.png", "not an image");
    const QByteArray notImage = find({"--json", dir_->filePath("notes.png")}).out;
    const QJsonObject unread = QJsonDocument::fromJson(notImage, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(unread["valid"].toBool(), false);
    QVERIFY(unread["format"].isNull());
    QVERIFY(unread["orientation"].isNull());
#else
    QSKIP("file names are bytes only on POSIX systems");
#endif
}

void TestQuarrowFind::jsonEscapesControlCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("U+0001") << QStringLiteral("a\u0001b.png");
    QTest::newRow("backslash") << QStringLiteral("a\\b.png");
    // The name holds a backslash, a 'u' and four digits as plain characters. If the backslash were
    // not doubled, a JSON parser would read the sequence as the letter A and return another name.
    QTest::newRow("backslash before u") << QStringLiteral("a\\u0041.png");
    QTest::newRow("bell") << QStringLiteral("a\ab.png");
    QTest::newRow("vertical tab") << QStringLiteral("a\vb.png");
    QTest::newRow("newline") << QStringLiteral("a\nb.png");
    QTest::newRow("escape") << QStringLiteral("a\u001b[31mb.png");
    QTest::newRow("delete") << QStringLiteral("a\u007fb.png");
    QTest::newRow("C1 control") << QStringLiteral("a\u009bb.png");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b.png");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b.png");
}

// A control character in a name is escaped so that every JSON parser takes the line (JSON
// knows no \a or \v), and so are the two line ends JavaScript does not allow in a string and
// the backslash itself.
void TestQuarrowFind::jsonEscapesControlCharacters()
{
    QFETCH(QString, name);
    const QString path = image(name, 20, 10);
    const Result r = find({"--json", path});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.endsWith('\n'));
    // The line end of the record is cut off first, so a line break still found in the rest must
    // have come from the name.
    const QByteArray line = r.out.chopped(1);
    QVERIFY2(!line.contains('\n'), r.out.constData());
    QJsonParseError error;
    const QJsonObject record = QJsonDocument::fromJson(line, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError,
             qPrintable(error.errorString() + QStringLiteral(": ") + QString::fromUtf8(line)));
    QCOMPARE(record["path"].toString(), path);
    QVERIFY(!record.contains("path_base64"));
    QCOMPARE(record["width"].toInt(), 20);
    // The cast matters: where char is signed, a UTF-8 byte of 0x80 or above would be negative and
    // count as smaller than 0x20.
    for (const char byte : line)
        QVERIFY2(uchar(byte) >= 0x20 && uchar(byte) != 0x7f, line.constData());
    // The UTF-8 bytes of U+009B, U+2028 and U+2029. The byte test above cannot see them, as they
    // consist of values of 0x80 and more.
    for (const char *raw : {"\xc2\x9b", "\xe2\x80\xa8", "\xe2\x80\xa9"})
        QVERIFY2(!line.contains(raw), line.constData());
}

void TestQuarrowFind::terminalShowsControlCharactersEscaped_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain") << QByteArray("photo 1.jpg") << QByteArray("photo 1.jpg");
    QTest::newRow("newline") << QByteArray("a\nb") << QByteArray("a\\nb");
    QTest::newRow("tab") << QByteArray("a\tb") << QByteArray("a\\tb");
    QTest::newRow("escape sequence") << QByteArray("\x1b[31mred") << QByteArray("\\033[31mred");
    QTest::newRow("delete") << QByteArray("a\x7f") << QByteArray("a\\177");
    // Bytes without a short escape are shown as three octal digits. U+009B is the pair c2 9b in
    // UTF-8 and so gives \302 and \233. The lone byte e9 in the Latin-1 name below becomes \351,
    // whereas valid printable UTF-8 stays as it is.
    QTest::newRow("C1 control") << QByteArray("a\xc2\x9b") << QByteArray("a\\302\\233");
    QTest::newRow("backslash") << QByteArray("a\\n") << QByteArray("a\\\\n");
    QTest::newRow("byte that is not UTF-8") << QByteArray("caf\xe9") << QByteArray("caf\\351");
    QTest::newRow("UTF-8 kept") << QByteArray("caf\xc3\xa9 \xf0\x9f\x93\xb7")
                                << QByteArray("caf\xc3\xa9 \xf0\x9f\x93\xb7");
}

void TestQuarrowFind::terminalShowsControlCharactersEscaped()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, shown);
    QCOMPARE(quarrow::TerminalSafeName(name), shown);
}

void TestQuarrowFind::terminalGetsEscapedNamesPipeGetsBytes()
{
#ifdef Q_OS_UNIX
    const QString odd = image("x\x1b[2Jy.png", 20, 10);
    const QByteArray raw = QFile::encodeName(odd);
    QCOMPARE(find({odd}).out, raw + '\n');

    // A pseudo terminal makes the program see a terminal as its standard output. The slave end is
    // what the program writes to, and the test reads the same text from the master end.
    int master = -1;
    int slave = -1;
    QVERIFY(::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0);
    QProcess process;
    // Runs in the child after QProcess has set up its channels, so the terminal takes the place of
    // the pipe on standard output. Done in the parent, it would redirect the test's own output.
    process.setChildProcessModifier([slave] { ::dup2(slave, STDOUT_FILENO); });
    process.start(QStringLiteral(QUARROW_FIND), {"--props", odd});
    QVERIFY(process.waitForFinished(120000));
    ::close(slave);
    QByteArray shown;
    char buffer[4096];
    // Ends when read() returns 0 or an error. With the program gone and the slave end closed above
    // nobody can write any more; if the test still held that end open, the last read() would wait
    // for ever. Reading after the program's end works because one short record fits in the
    // terminal's buffer.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    ::close(master);
    const QByteArray escaped = QFile::encodeName(dir_->path()) + "/x\\033[2Jy.png\t1\t20\t10\t";
    // Just the start is compared, since the terminal may turn the final "\n" into "\r\n".
    QVERIFY2(shown.startsWith(escaped), shown.constData());
#else
    QSKIP("terminals are POSIX ttys here");
#endif
}

void TestQuarrowFind::propsMatchTheManifest()
{
    QUARROW_REQUIRE_FIXTURES(fixtures, "images/manifest.tsv");
    const QString images = fixtures + "/images/";
    const QStringList names{"png/exiftool-PNG.png", "jpeg/cmyk-200dpi.jpg",
                            "gif/animated-3-frames.gif", "bmp/core-header-v2.bmp", "bad/empty.jpg"};
    QFile manifest(images + "manifest.tsv");
    QVERIFY(manifest.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QStringList> expected;
    while (!manifest.atEnd()) {
        // Cells are separated by tabs. Cell 0 is the name and cell 2 the first property, or the
        // word "unreadable". value() gives an empty string for a short line, where operator[]
        // would go past the end.
        const QStringList cells = QString::fromUtf8(manifest.readLine()).trimmed().split(u'\t');
        if (names.contains(cells.value(0))) {
            const bool valid = cells.value(2) != "unreadable";
            // Both branches build six cells to match cells.mid(1, 6) of the output: the valid flag
            // and five properties. For a readable file the flag is 1 and the properties are the
            // manifest's cells 2 to 6; for an unreadable one all six are 0.
            expected[cells[0]] = valid ? QStringList{"1"} + cells.mid(2, 5)
                                       : QStringList{"0", "0", "0", "0", "0", "0"};
        }
    }
    // Each chosen name must have been met in the manifest, or a later lookup would compare with an
    // empty list.
    QCOMPARE(expected.size(), names.size());

    QStringList paths;
    for (const QString &name : names)
        paths << images + name;
    const Result r = find(QStringList{"--props"} + paths);
    // The empty file cannot be read as an image, yet the run succeeds: without a filter it is
    // listed like the others, with zeros.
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

// Five files, each stopped by another row or by none, for the rows of kExplainRows.
QStringList TestQuarrowFind::explainCorpus()
{
    // The formula gives pixels that compress badly, so the PNG outgrows the 2048 bytes that the
    // size row "<2k" allows. qRgb() keeps the low 8 bits of each value, so the large products do
    // no harm.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(x * 37 ^ y * 11, x * y, (x + 3) * (y + 7) % 251));
    const QString noisy = dir_->filePath("e-noisy.png");
    if (!noise.save(noisy) || QFileInfo(noisy).size() <= 2048)
        qFatal("cannot write a PNG over 2 KiB");
    // The first letters of the names follow the order of this list, which is therefore also the
    // order in which the folder is walked and the records are printed.
    return {image("a-wide.png", 100, 50), image("b-small.png", 10, 10),
            filterFile("c-notes.png", "not an image"), image("d-tall.png", 30, 60), noisy};
}

namespace {
// Three filter rows in this order: 1 the size, 2 the width, 3 the orientation. --mask selects
// files and is not numbered.
const QStringList kExplainRows{"--size", "<2k", "--width", ">20", "--landscape", "--mask", "*"};
}

void TestQuarrowFind::explainGivesEveryFileItsVerdict()
{
    const QStringList files = explainCorpus();
    const Result r = find(kExplainRows + QStringList{"--explain", dir_->path()});
    QCOMPARE(r.exitCode, 0);
    // One verdict for each file: 100 x 50 passes all three rows; width 10 fails row 2; the text
    // file is short enough for row 1 but has no width for row 2; 30 x 60 is wide enough but
    // upright, so row 3 drops it; the noisy picture is too large for row 1. The first failing row
    // is the one named.
    const QByteArrayList verdicts{"\tkept", "\tdropped\t2\tWidth",
                                  "\tdropped\t2\tWidth\tunknown_format",
                                  "\tdropped\t3\tLandscapePortrait", "\tdropped\t1\tFileSize"};
    QByteArray expected;
    for (qsizetype i = 0; i < files.size(); ++i)
        expected += QFile::encodeName(files[i]) + verdicts[i] + '\n';
    QCOMPARE(r.out, expected);
    // One line for each of the three rows, one for unreadable files and the empty rest. A row
    // counts just the files that reached it: 5 go in and 4 stay, then 2 of 4, then 1 of 2, the
    // kept file.
    const QByteArrayList funnel = r.err.split('\n');
    QCOMPARE(funnel.size(), 5);
    QCOMPARE(funnel[0], "filter 1 (File size smaller than 2 kB, from --size '<2k'): "
                        "4 of 5 kept");
    QVERIFY2(funnel[1].endsWith("from --width '>20'): 2 of 4 kept"), funnel[1].constData());
    QVERIFY2(funnel[2].endsWith("from --landscape): 1 of 2 kept"), funnel[2].constData());
    QCOMPARE(funnel[3], "1 of 5 files could not be read");

    // Without --explain only the survivor, and nothing on standard error.
    const Result plain = find(kExplainRows + QStringList{dir_->path()});
    QCOMPARE(plain.out, QFile::encodeName(files[0]) + '\n');
    QCOMPARE(plain.err, QByteArray());
}

void TestQuarrowFind::explainJsonNamesTheRowAndTheReason()
{
    const QStringList files = explainCorpus();
    const Result r = find(kExplainRows + QStringList{"--explain", "--json", dir_->path()});
    QCOMPARE(r.exitCode, 0);
    const QByteArrayList lines = r.out.split('\n');
    QCOMPARE(lines.size(), files.size() + 1);
    const QList<int> failedRows{0, 2, 2, 3, 1}; // 0: passed
    for (qsizetype i = 0; i < files.size(); ++i) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(lines[i], &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o["path"].toString(), files[i]);
        QCOMPARE(o["passed"].toBool(), failedRows[i] == 0);
        // QJsonValue() is null, so the key must be there with null when no row failed. An absent
        // key would be undefined and not equal to it.
        QCOMPARE(o["failed_row"], failedRows[i] ? QJsonValue(failedRows[i]) : QJsonValue());
        QCOMPARE(o["unreadable"], i == 2 ? QJsonValue("unknown_format") : QJsonValue());
    }
    // Dropped by the size row alone, and still with its properties read.
    const QJsonObject noisy = QJsonDocument::fromJson(lines[4]).object();
    QCOMPARE(noisy["width"].toInt(), 64);
    QCOMPARE(noisy["valid"].toBool(), true);
    QCOMPARE(noisy["size_bytes"].toInteger(), QFileInfo(files[4]).size());
}

// A tab or line break in a name cannot split a plain record; with -0 the fields end in NUL.
void TestQuarrowFind::explainKeepsEveryRecordWhole()
{
    const QString tab = image("a\tb.png", 20, 10);
    const QString wide = image("b\nwide.png", 40, 10);
    const QByteArray folder = QFile::encodeName(dir_->path()) + '/';
    const QStringList rows{"--width", ">30", "--explain", dir_->path()};
    const Result plain = find(rows);
    QCOMPARE(plain.exitCode, 0);
    // Names are escaped here even though the output is a pipe, unlike the plain list of paths.
    // Tabs separate the fields, so a raw one in a name would add a field.
    QCOMPARE(plain.out,
             folder + "a\\tb.png\tdropped\t1\tWidth\n" + folder + "b\\nwide.png\tkept\n");
    const Result nul = find(QStringList{"-0"} + rows);
    QCOMPARE(nul.exitCode, 0);
    // The lengths 18 and 6 are needed because the literals contain NULs, at which a plain C string
    // would end. "\0001" is the octal escape \000 followed by the digit 1. A dropped record has
    // one more, empty field after the kind, while a kept one stops after "kept".
    QCOMPARE(nul.out, QFile::encodeName(tab) + QByteArray("\0dropped\0001\0Width\0\0", 18) +
                          QFile::encodeName(wide) + QByteArray("\0kept\0", 6));
}

// Names with every character CSV must quote, and (on POSIX) one that is not UTF-8, read back
// by a strict RFC 4180 reader: each name comes back as its bytes, with its file's fields.
void TestQuarrowFind::csvQuotesNamesAndReadsBack()
{
    QMap<QByteArray, QByteArrayList> expected; // the fields but dpi_x, by name
    // Notes what the record of a file must hold: the given properties, then size and modification
    // time as the file system reports them at this moment. It must therefore be called after the
    // last change to the file's content or time.
    const auto expect = [&](const QString &path, const QByteArrayList &properties) {
        const QFileInfo info(path);
        expected.insert(
            QFile::encodeName(path),
            properties +
                QByteArrayList{QByteArray::number(info.size()),
                               info.lastModified().toUTC().toString(Qt::ISODate).toLatin1()});
    };
    // Grows with each picture, from 30 to 35, so a record joined to the wrong name would show in
    // its width.
    int width = 30;
    for (const char *name : {"comma,name.png", "say \"hi\".png", "line\nbreak.png", "cr\rname.png",
                             "\"\",\n.png", "plain.png"}) {
        expect(image(name, width, 20), {"PNG", QByteArray::number(width), "20", "8", "3"});
        ++width;
    }
    // Five empty fields, from format to samples per pixel: nothing could be read from the text
    // file.
    expect(filterFile("notes.png", "not an image"), QByteArrayList(5));
#ifdef Q_OS_UNIX
    // After 2262, where nanoseconds since the epoch no longer fit 64 bits (where the file
    // system holds such a time).
    const QString future = image("future.png", 10, 20);
    // 15,037,000,000 seconds after 1970 is in the year 2446. A signed 64-bit count of nanoseconds
    // ends at about 9,223,372,036 seconds.
    const timespec times[2] = {{15'037'000'000, 0}, {15'037'000'000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(future).constData(), times, 0), 0);
    expect(future, {"PNG", "10", "20", "8", "3"});
    const QByteArray plain = QFile::encodeName(dir_->filePath("plain.png"));
    const QByteArray latin1 = QFile::encodeName(dir_->path()) + "/caf\xe9.png";
    QCOMPARE(::rename(plain.constData(), latin1.constData()), 0);
    // Declared right after the rename, so the file is also removed when a later check fails and
    // returns early; QTemporaryDir could not delete a name that is not UTF-8.
    const auto removeLatin1 = qScopeGuard([&] { ::unlink(latin1.constData()); });
    // Renaming changes neither size nor modification time, so the expected fields move to the new
    // name unchanged.
    expected.insert(latin1, expected.take(plain));
#endif
    const Result r = find({"--csv", dir_->path()});
    QCOMPARE(r.exitCode, 0);
    const std::optional<QList<QByteArrayList>> csv = ReadCsv(r.out);
    QVERIFY2(csv, r.out.constData());
    QCOMPARE(csv->first(), QByteArray("path,format,width,height,bits_per_sample,"
                                      "samples_per_pixel,dpi_x,size_bytes,modified,orientation")
                               .split(','));
    QMap<QByteArray, QByteArrayList> found;
    for (const QByteArrayList &record : csv->sliced(1)) {
        QCOMPARE(record.size(), 10);
        QCOMPARE(record[9], ""); // none of these files gives an orientation
        // Takes fields 1 to 5, format to samples per pixel, and 7 to 8, size and modification
        // time. Field 6, dpi_x, is left out on both sides of the comparison.
        found.insert(record[0], record.mid(1, 5) + record.mid(7, 2));
    }
    QCOMPARE(found, expected);

    const Result explained = find({"--csv", "--explain", "--width", ">32", dir_->path()});
    const std::optional<QList<QByteArrayList>> verdicts = ReadCsv(explained.out);
    QVERIFY2(verdicts, explained.out.constData());
    // All files are there besides the header, because --explain also lists the dropped ones.
    QCOMPARE(verdicts->size(), expected.size() + 1);
    QVERIFY(
        verdicts->first().join(',').endsWith(",modified,passed,failed_row,unreadable,orientation"));
    for (const QByteArrayList &record : verdicts->sliced(1)) {
        QCOMPARE(record.size(), 13);
        // Field 2 is the width. Empty means an unreadable file, dropped by row 1 with a reason;
        // above 32 the file passes and the other two fields stay empty; otherwise row 1 dropped it
        // without a reason. The three verdict fields sit at 9 to 11, before the orientation, which
        // stays last.
        const QByteArrayList verdict = record[2].isEmpty()
                                           ? QByteArrayList{"false", "1", "unknown_format"}
                                       : record[2].toInt() > 32 ? QByteArrayList{"true", "", ""}
                                                                : QByteArrayList{"false", "1", ""};
        QCOMPARE(record.mid(9, 3), verdict);
    }
}

namespace {

/**
 * The header of a baseline JPEG of @p width x @p height, with an EXIF block (big-endian)
 * giving @p orientation unless it is 0. The probe reads no further than the frame header.
 */
QByteArray jpegHeader(quint16 width, quint16 height, quint16 orientation)
{
    // Both JPEG segments and this EXIF block store the high byte first, so 1080 (0x0438) becomes
    // 04 38.
    const auto be16 = [](quint16 v) { return QByteArray(1, char(v >> 8)) + char(v); };
    QByteArray out("\xff\xd8", 2);
    if (orientation != 0) {
        // The EXIF mark, then "MM" for big-endian order, the number 42 ('*'), the offset 8 of the
        // directory and a count of one entry. The entry is tag 274 (orientation), type 3 (16-bit)
        // and count 1, with its value in the first two of four bytes. The six zeros fill the other
        // two and say that no directory follows. The explicit lengths keep the NULs.
        const QByteArray exif = QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\x01", 16) + be16(274) +
                                be16(3) + QByteArray("\0\0\0\x01", 4) + be16(orientation) +
                                QByteArray(6, 0);
        // A segment's length includes its own two bytes: the block has 32, so 34 is written.
        out += "\xff\xe1" + be16(quint16(exif.size() + 2)) + exif;
    }
    // The baseline frame header: length 17 (8 bytes and 3 for each of three components), 8 bits
    // per sample, then height before width. Swapping those two would turn the picture.
    out += QByteArray("\xff\xc0\0\x11\x08", 5) + be16(height) + be16(width) + '\x03';
    for (char c = 1; c <= 3; ++c)
        out += QByteArray(1, c) + '\x11' + '\0';
    return out + "\xff\xd9";
}

} // namespace

// A photo the camera turned (orientation 6) is portrait as shown, landscape as stored; the
// printed sizes stay the stored ones.
void TestQuarrowFind::sizesAreJudgedAsShownUnlessStored()
{
    filterFile("wide.jpg", jpegHeader(1920, 1080, 0));
    const QString tall = filterFile("tall.jpg", jpegHeader(1080, 1920, 0));
    const QString turned = filterFile("turned.jpg", jpegHeader(4000, 3000, 6));
    filterFile("upright.jpg", jpegHeader(4000, 3000, 1));
    const QString square = image("square.png", 800, 800);
    // Takes the arguments by value so that it can add the folder, and sorts the paths so that the
    // comparisons do not depend on the walk's order.
    const auto found = [this](QStringList arguments) {
        arguments << dir_->path();
        QStringList paths = QString::fromUtf8(find(arguments).out).split('\n', Qt::SkipEmptyParts);
        paths.sort();
        return paths;
    };

    // The 800 x 800 picture counts as portrait too. turned.jpg is stored as 4000 x 3000 but shown
    // as 3000 x 4000, so it is found here and drops out with --stored-size. upright.jpg has an
    // EXIF block as well, but orientation 1 turns nothing.
    QCOMPARE(found({"--portrait"}), (QStringList{square, tall, turned}));
    QCOMPARE(found({"--stored-size", "--portrait"}), (QStringList{square, tall}));
    // Both conditions use the sides as shown. If just one of them were swapped, no file would fit.
    QCOMPARE(found({"--width", "=3000", "--height", "=4000"}), QStringList{turned});

    QJsonParseError error;
    const QJsonObject json = QJsonDocument::fromJson(find({"--json", turned}).out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json["orientation"].toInt(), 6);
    QCOMPARE(json["width"].toInt(), 4000);
    QCOMPARE(json["height"].toInt(), 3000);
    const std::optional<QList<QByteArrayList>> csv = ReadCsv(find({"--csv", turned}).out);
    QVERIFY(csv && csv->size() == 2);
    QCOMPARE(csv->at(1).last(), "6");
}

void TestQuarrowFind::namesThatAreNotUtf8KeepTheirBytes()
{
#ifdef Q_OS_UNIX
    const QString source = image("a.png", 20, 10);
    // Taken while the name is still plain ASCII, to serve as the reference for the fields after
    // the rename.
    const QByteArray before = find({"--props", source}).out;
    QVERIFY(before.startsWith(QFile::encodeName(source) + "\t1\t20\t10\t"));

    // A folder of its own lets the search reach the renamed file through the walk, without passing
    // its bytes as an argument.
    QVERIFY(QDir(dir_->path()).mkdir("latin1"));
    const QByteArray name = QFile::encodeName(dir_->filePath("latin1")) + "/caf\xe9.png";
    QCOMPARE(::rename(QFile::encodeName(source).constData(), name.constData()), 0);
    QCOMPARE(find({dir_->filePath("latin1")}).out, name + '\n');
    const QByteArray after = find({"--props", dir_->filePath("latin1")}).out;
    // QTemporaryDir cannot remove a name that is not UTF-8 itself.
    ::unlink(name.constData());
    // Apart from the name the record must be the same: the old name is cut from the reference and
    // the rest compared in full.
    QCOMPARE(after, name + before.mid(QFile::encodeName(source).size()));
#else
    QSKIP("file names are bytes only on POSIX systems");
#endif
}

void TestQuarrowFind::everyOptionIsCompletedAndInTheManPage()
{
    QStringList options;
    // Matches help lines that begin with two blanks and a long option, with "-0, " in front where
    // there is a short form. Multiline mode lets '^' match at each line and not just at the start
    // of the text.
    static const QRegularExpression option(QStringLiteral("^  (-0, )?(--[a-z0-9-]+)"),
                                           QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch &m : option.globalMatch(find({"--help"}).out)) {
        options << m.captured(2);
        if (m.hasCaptured(1) && !m.captured(1).isEmpty())
            options << QStringLiteral("-0");
    }
    // The pattern does not pick this one up from the help text, so it is added by hand.
    options << "--version";
    // Guards the pattern itself: if the layout of the help changed and few lines matched, the
    // message would say so at once.
    QVERIFY2(options.size() >= 20, qPrintable(options.join(u' ')));

    QProcess bash;
    bash.start("bash", {"-c",
                        "source \"$0\"; COMP_WORDS=(quarrow-find -); COMP_CWORD=1; "
                        "_quarrow_find; printf '%s\\n' \"${COMPREPLY[@]}\"",
                        QStringLiteral(QUARROW_FIND_COMPLETION)});
    QVERIFY(bash.waitForFinished());
    QStringList completed =
        QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    completed.sort();
    options.sort();
    QCOMPARE(completed, options);

    QFile page(QStringLiteral(QUARROW_FIND_MANPAGE));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString man = QString::fromUtf8(page.readAll());
    // The page's source writes each hyphen as "\-", so "--json" is searched for as "\-\-json".
    for (const QString &o : std::as_const(options))
        QVERIFY2(man.contains(QString(o).replace(u'-', QStringLiteral("\\-"))), qPrintable(o));
}

void TestQuarrowFind::completedNamesWithSpacesStayWhole_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QStringList>("completed");
    // '@' is not replaced in this test. It is an ordinary word before the one being completed, so
    // any file may follow. After --filters the picture is left out, while the folder "a d" stays
    // because a list may lie inside it.
    QTest::newRow("path") << "@" << QStringList{"a b.png", "a c.filters", "a d"};
    QTest::newRow("filter list") << "--filters" << QStringList{"a c.filters", "a d"};
}

void TestQuarrowFind::completedNamesWithSpacesStayWhole()
{
    QFETCH(QString, previous);
    QFETCH(QStringList, completed);
    image("a b.png", 20, 10);
    filterFile("a c.filters", "Width\r\nWidth1Cond=0;WidthCond=1;\r\n");
    QVERIFY(QDir(dir_->path()).mkdir("a d"));

    QProcess bash;
    // The script is asked to complete "a", a relative name, so bash has to run in the folder that
    // holds the files.
    bash.setWorkingDirectory(dir_->path());
    bash.start("bash", {"-c",
                        "source \"$0\"; COMP_WORDS=(quarrow-find \"$1\" a); COMP_CWORD=2; "
                        "_quarrow_find; printf '%s\\n' \"${COMPREPLY[@]}\"",
                        QStringLiteral(QUARROW_FIND_COMPLETION), previous});
    QVERIFY(bash.waitForFinished());
    // Split at line ends alone: a name broken at its blank would come back as two entries, "a" and
    // "b.png".
    QStringList names =
        QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    QCOMPARE(names, completed);
}

// The program's locale (run under a Turkish one too, where the C library's capital of "i" is
// no ASCII letter) changes nothing of what is read: MIFF goes through our own header reader,
// SGI through the general decoder.
void TestQuarrowFind::generalDecoderFormatsReadInEveryLocale()
{
    const QString sgi = dir_->filePath("picture.sgi");
    const QString miff = dir_->filePath("picture.miff");
    QFile out(sgi);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(SgiImage(6, 4)) > 0);
    out.close();
    out.setFileName(miff);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The text header with 5 columns and 3 rows ends with a form feed, a line end, a colon and the
    // byte 0x1a. The pixels follow, three bytes for each: 5 x 3 x 3 = 45.
    out.write("id=ImageMagick\nclass=DirectClass columns=5 rows=3 depth=8\n\f\n:\x1a" +
              QByteArray(5 * 3 * 3, '\x80'));
    out.close();
    // The mask "*" makes sure that neither file is passed over because of its suffix.
    const QStringList arguments = {"--json", "--mask", "*", sgi, miff};
    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so this run is in the C locale whatever the
    // caller has set. The last line runs the same arguments in the caller's locale and expects the
    // same bytes.
    english.insert("LC_ALL", "C");
    const Result inC = find(arguments, english);
    QCOMPARE(inC.exitCode, 0);
    const QList<QByteArray> lines = inC.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("\"valid\":true,\"width\":6,\"height\":4"), lines[0]);
    QVERIFY2(lines[1].contains("\"valid\":true,\"width\":5,\"height\":3"), lines[1]);
    QCOMPARE(find(arguments).out, inC.out);
}

void TestQuarrowFind::unreadablePathIsReported()
{
#ifdef Q_OS_UNIX
    // Root may list a folder whatever its mode says, so the error this test waits for would not
    // occur.
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    const QString found = image("a.png", 20, 10);
    const QString locked = dir_->filePath("locked");
    QVERIFY(QDir(dir_->path()).mkdir("locked"));
    // Without the read and execute rights the folder can be neither listed nor entered.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const Result r = find({locked, found});
    // The rights are given back before the checks, because a failing check returns at once and
    // QTemporaryDir could then not clear the folder.
    QFile::setPermissions(locked,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // As with a path that does not exist, the other argument is still searched and printed, but
    // the code is 2.
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QFile::encodeName(found) + '\n');
    QVERIFY2(r.err.contains(QFile::encodeName(locked) + ": "), r.err.constData());
#else
    QSKIP("permissions are POSIX modes here");
#endif
}

// A tree deeper than the longest path the system opens: what lies above that depth is
// listed, and the folder that cannot be entered is counted on standard error.
void TestQuarrowFind::foldersTooDeepAreCounted()
{
    const QString root = dir_->filePath("deep");
    QVERIFY(QDir().mkdir(root));
    // Set up before the chain is built, so a chain that was made only in part is taken away as
    // well.
    const auto cleanup = qScopeGuard([&] { deeptree::removeChain(root, "dd"); });
    // A level adds three characters, "/dd". With a PATH_MAX of 4096 that makes 4096 / 3 + 50 =
    // 1415 levels and 4245 characters, past the limit even before the root's own path is added.
    // The one picture expected lies a single level down.
    QVERIFY(deeptree::makeChain(root, "dd", PATH_MAX / 3 + 50, {1}));
    const Result r = find({"--mask", "*.jpg", root});
    // In contrast to a locked folder named as an argument, a folder too deep to enter leaves the
    // code at 0; the count on standard error is the sign that the search was not complete.
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QFile::encodeName(root) + "/dd/f.jpg\n");
    QVERIFY2(r.err.contains("1 folder(s) not read: path too long"), r.err.constData());
}

// Builds main() with a QCoreApplication, so the tests run without a display. The .moc file has to
// be included below because the class with Q_OBJECT is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestQuarrowFind)
#include "tst_quarrowfind.moc"
