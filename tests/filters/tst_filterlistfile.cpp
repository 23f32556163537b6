/*
 * Checks the trip of filter lists between memory and a text file in which each row takes two
 * lines, its kind and then its parameters. ReadFilterListFile and WriteFilterListFile work on real
 * files in a temporary folder that init() renews before each case, while EncodeListText and
 * DecodeListText are called directly with a fixed code page. The _data slots fill tables of input
 * and expected result, and the slot of the same name runs once per table row. Failure cases look
 * at the return value, at an error text that names the path, and at whether the caller's list or
 * the old file is unchanged.
 */
#include "filterlistfile.h"

#include <csignal>
#include <memory>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace quarrow;

// Has to stand at global scope, because the macro specialises one of Qt's own templates; hence the
// qualified name.
Q_DECLARE_METATYPE(quarrow::FilterEntry)

namespace {

const FilterList kExample = {
    {QStringLiteral("Width"), QStringLiteral("Width1Cond=0;WidthCond=100;")},
    {QStringLiteral("LandscapePortrait"), QStringLiteral("Orientation=0;")},
};
const QByteArray kExampleBytes =
    "Width\r\nWidth1Cond=0;WidthCond=100;\r\nLandscapePortrait\r\nOrientation=0;\r\n";

// Opening with WriteOnly truncates what was there, and a short write counts as failure. The QFile
// closes on return, which flushes the bytes before the code under test opens the path.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened yields an empty array, the same result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// WriteBom puts the byte order mark in front of the text, and the reader needs it to recognise
// UTF-16 in either byte order.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// Takes UTF-8 so that expected texts can be spelled as bytes: "\xc3\xa9" becomes the single
// character U+00E9 whatever encoding the compiler assumes for the source.
FilterEntry row(const char *kind, const char *params)
{
    return {QString::fromUtf8(kind), QString::fromUtf8(params)};
}

} // namespace

// Qt Test finds the private slots through the meta-object and pairs them by name: read_data()
// supplies the table for read(). A new test therefore has to be declared among the slots, and its
// table needs the exact suffix.
class TestFilterListFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot with this name before each test function, and again for each row of a
    // table.
    void init();

    void read_data();
    void read();
    void readAppends();
    void rowLimit_data();
    void rowLimit();
    void lineLengthLimit_data();
    void lineLengthLimit();
    void writeFormat_data();
    void writeFormat();
    void roundTrip_data();
    void roundTrip();
    void encodeFallback_data();
    void encodeFallback();
    void readFailure_data();
    void readFailure();
    void writeFailure_data();
    void writeFailure();
    void failedWriteKeepsOldFile();

private:
    // Owns the folder on disk; replacing or destroying the object deletes the folder with its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Just a name inside m_dir. Nothing exists there until a test creates a file, folder or pipe.
    QString m_path;
};

void TestFilterListFile::init()
{
    // Assigning the new folder destroys the previous one, so no file from an earlier case can
    // affect the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("list.filters"));
}

void TestFilterListFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<FilterList>("expected");

    QTest::newRow("CR LF") << kExampleBytes << kExample;
    // replace() edits in place, so it works on a copy and leaves the shared constant alone.
    QTest::newRow("LF") << QByteArray(kExampleBytes).replace("\r\n", "\n") << kExample;
    QTest::newRow("lone CR") << QByteArray(kExampleBytes).replace("\r\n", "\r") << kExample;
    QTest::newRow("mixed line ends")
        << QByteArray("Width\nWidth1Cond=0;WidthCond=100;\rLandscapePortrait\r\nOrientation=0;")
        << kExample;
    QTest::newRow("no break after the last line") << kExampleBytes.chopped(2) << kExample;
    QTest::newRow("empty file") << QByteArray() << FilterList();
    // A break ends a line instead of separating two, so a single break makes one empty line and
    // thus one row with both texts empty. A file of zero bytes has no line and gives no row.
    QTest::newRow("only a line break") << QByteArray("\r\n") << FilterList{row("", "")};
    QTest::newRow("empty line at the end counts")
        << QByteArray("A\r\npa\r\n\r\n") << FilterList{row("A", "pa"), row("", "")};
    // Lines are paired strictly by position: A, pa, empty, B, pb become (A, pa), (empty, B) and
    // (pb, empty). Skipping blank lines would hide the shift and change the row count.
    QTest::newRow("empty line in the middle shifts the pairs")
        << QByteArray("A\r\npa\r\n\r\nB\r\npb\r\n")
        << FilterList{row("A", "pa"), row("", "B"), row("pb", "")};
    // CR followed by LF merges into one break, but the first CR here is followed by another CR.
    // The lines are therefore A, empty and B, and B is left without parameters.
    QTest::newRow("CR then CR LF is two breaks")
        << QByteArray("A\r\r\nB\r\n") << FilterList{row("A", ""), row("B", "")};
    QTest::newRow("LF then CR is two breaks")
        << QByteArray("A\n\rB") << FilterList{row("A", ""), row("B", "")};
    QTest::newRow("odd line count")
        << QByteArray("A\r\npa\r\nB\r\n") << FilterList{row("A", "pa"), row("B", "")};
    QTest::newRow("no validation")
        << QByteArray(" not a kind \r\n=;;x=y\r\n") << FilterList{row(" not a kind ", "=;;x=y")};
    QTest::newRow("UTF-8 mark") << "\xef\xbb\xbf" + kExampleBytes << kExample;
    QTest::newRow("UTF-8 mark, beyond ASCII")
        << QByteArray("\xef\xbb\xbf\xc3\x89t\xc3\xa9\r\n\xe5\x86\x99=1;\r\n")
        << FilterList{row("\xc3\x89t\xc3\xa9", "\xe5\x86\x99=1;")};
    QTest::newRow("UTF-16 LE mark")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("\u00c9t\u00e9\r\nx=1;\r\n"))
        << FilterList{row("\xc3\x89t\xc3\xa9", "x=1;")};
    QTest::newRow("UTF-16 BE mark")
        << encoded(QStringConverter::Utf16BE, QStringLiteral("\u00c9t\u00e9\nx=1;\n"))
        << FilterList{row("\xc3\x89t\xc3\xa9", "x=1;")};
    // In little-endian order U+0A0D is stored as the bytes 0D 0A, and U+0D0A as 0A 0D. Splitting
    // the raw bytes at line breaks would cut these characters apart, so decoding has to come
    // before splitting.
    QTest::newRow("UTF-16 LE, line break split over bytes")
        << encoded(QStringConverter::Utf16LE, QStringLiteral("\u0a0d\u0d0a\r\n\u0a00"))
        << FilterList{row("\xe0\xa8\x8d\xe0\xb4\x8a", "\xe0\xa8\x80")};
    QTest::newRow("only a UTF-8 mark") << QByteArray("\xef\xbb\xbf") << FilterList();
}

void TestFilterListFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(FilterList, expected);

    QVERIFY(writeFile(m_path, bytes));
    // The list starts empty here; readAppends() covers one that already holds rows.
    FilterList rows;
    QString error;
    QVERIFY(ReadFilterListFile(m_path, rows, &error));
    QCOMPARE(rows, expected);
    QVERIFY(error.isEmpty());
}

void TestFilterListFile::readAppends()
{
    QVERIFY(writeFile(m_path, kExampleBytes));
    // Reading adds to the caller's list without clearing it or dropping duplicates: one row plus
    // two reads of two rows gives five, in reading order. The calls also show that the error
    // argument may be left out.
    FilterList rows = {row("Height", "Height1Cond=1;HeightCond=5;")};
    QVERIFY(ReadFilterListFile(m_path, rows));
    QVERIFY(ReadFilterListFile(m_path, rows));
    QCOMPARE(rows, FilterList{row("Height", "Height1Cond=1;HeightCond=5;")} + kExample + kExample);
}

void TestFilterListFile::rowLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rowCount"); // -1: the file is refused

    // A row takes two lines, so the limit is reached at 2 * limit lines and one further line would
    // start a row too many.
    const int limit = int(kMaxFilterListRows);
    QTest::newRow("as many rows as allowed") << QByteArray("\n").repeated(2 * limit) << limit;
    QTest::newRow("one line more") << QByteArray("\n").repeated(2 * limit + 1) << -1;
    // With 2 * limit - 1 lines the last kind has no partner, yet it still counts as a full row.
    QTest::newRow("last row without its parameter line")
        << QByteArray("x\n").repeated(2 * limit - 1) << limit;
    QTest::newRow("CR LF is one break") << QByteArray("\r\n").repeated(2 * limit) << limit;
    // Each "x\n\r" is a line with x and an empty line, which makes exactly one row per repetition.
    QTest::newRow("LF then CR counts two lines") << QByteArray("x\n\r").repeated(limit) << limit;
    QTest::newRow("a last line without a break counts")
        << QByteArray("\r\n").repeated(2 * limit) + "x" << -1;
    QTest::newRow("a megabyte of empty lines") << QByteArray(1024 * 1024, '\n') << -1;
}

void TestFilterListFile::rowLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rowCount);

    QVERIFY(writeFile(m_path, bytes));
    // Starting from a filled list shows that a refused file adds nothing, not even the rows that
    // came before the limit.
    FilterList rows = kExample;
    QString error;
    const bool read = ReadFilterListFile(m_path, rows, &error);
    if (rowCount < 0) {
        QVERIFY(!read);
        QCOMPARE(rows, kExample);
        QVERIFY2(error.contains(QDir::toNativeSeparators(m_path)), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("more than %1 filter rows").arg(kMaxFilterListRows)),
                 qPrintable(error));
    } else {
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(rows.size(), kExample.size() + rowCount);
    }
}

void TestFilterListFile::lineLengthLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("longLine"); // 0: the file is read

    const int limit = int(kMaxFilterLineLength);
    const QByteArray longest(limit, 'x');
    QTest::newRow("parameters as long as allowed") << "Width\r\n" + longest + "\r\n" << 0;
    QTest::newRow("parameters one character longer")
        << kExampleBytes + "Width\r\n" + longest + "x\r\n"
        << 6;
    QTest::newRow("a kind over the limit") << "W" + longest + "\r\nWidth1Cond=0;\r\n" << 1;
    QTest::newRow("a last line without a break") << "Width\n" + longest + "xx" << 2;
    // Characters, not bytes: 40,000 two-byte characters are 80,000 bytes.
    QTest::newRow("characters beyond ASCII")
        << "Width\r\n" + QString(40000, QChar(0xe9)).toUtf8() << 0;
    QTest::newRow("16 MiB in one line") << "Width\r\n" + QByteArray(16 * 1024 * 1024, ';') << 2;
}

void TestFilterListFile::lineLengthLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, longLine);

    // With a mark, so the test does not depend on the code page of the machine.
    QVERIFY(writeFile(m_path, "\xef\xbb\xbf" + bytes));
    FilterList rows = kExample;
    QString error;
    const bool read = ReadFilterListFile(m_path, rows, &error);
    // Each accepted case holds one kind and one parameter line, hence a single additional row.
    if (longLine == 0) {
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(rows.size(), kExample.size() + 1);
        return;
    }
    QVERIFY(!read);
    QCOMPARE(rows, kExample);
    QCOMPARE(error, QStringLiteral("Cannot open file \"%1\". Line %2 holds more than 65536 "
                                   "characters.")
                        .arg(QDir::toNativeSeparators(m_path), QString::number(longLine)));
}

void TestFilterListFile::writeFormat_data()
{
    QTest::addColumn<FilterList>("rows");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("CR LF after every line, no mark") << kExample << kExampleBytes;
    QTest::newRow("empty list gives an empty file") << FilterList() << QByteArray();
    QTest::newRow("empty texts keep their lines")
        << FilterList{row("", ""), row("A", "")} << QByteArray("\r\n\r\nA\r\n\r\n");
}

void TestFilterListFile::writeFormat()
{
    QFETCH(FilterList, rows);
    QFETCH(QByteArray, expected);

    // The 48 old bytes are longer than the results for the empty list (0 bytes) and the empty
    // texts (9 bytes), so a write that did not replace the whole file would leave a tail behind.
    QVERIFY(writeFile(m_path, "old contents that are longer than the new ones\r\n"));
    QVERIFY(WriteFilterListFile(m_path, rows));
    QCOMPARE(readFile(m_path), expected);
}

void TestFilterListFile::roundTrip_data()
{
    QTest::addColumn<FilterList>("rows");

    QTest::newRow("example") << kExample;
    QTest::newRow("empty") << FilterList();
    // Empty parameters must be written as an empty line of their own. Without it the next kind
    // would be read as parameters and the pairs after it would shift.
    QTest::newRow("empty parameters in the middle and at the end")
        << FilterList{row("Width", ""), row("Height", "HeightCond=3;"), row("X", "")};
    QTest::newRow("beyond ASCII") << FilterList{
        row("\xc3\x89t\xc3\xa9", "\xe5\x86\x99\xe7\x9c\x9f=1;\xf0\x9f\x98\x80")};
    QTest::newRow("leading mark character kept")
        << FilterList{row("\xef\xbb\xbfWidth", "WidthCond=1;")};
    QTest::newRow("spaces kept") << FilterList{row("  Width ", " WidthCond=1; ")};
}

void TestFilterListFile::roundTrip()
{
    QFETCH(FilterList, rows);

    QVERIFY(WriteFilterListFile(m_path, rows));
    FilterList back;
    QVERIFY(ReadFilterListFile(m_path, back));
    QCOMPARE(back, rows);
}

void TestFilterListFile::encodeFallback_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ASCII stays in the code page") << "Width\r\n" << QByteArray("Width\r\n");
    QTest::newRow("Latin-1 letter stays in the code page")
        << QStringLiteral("\u00e9\r\n") << QByteArray("\xe9\r\n");
    // One character outside the code page moves the whole text to UTF-8: U+00E9 is the byte E9 in
    // the case above, but C3 A9 here.
    QTest::newRow("letter beyond the code page: UTF-8 with mark")
        << QStringLiteral("\u00e9\u5199\r\n") << QByteArray("\xef\xbb\xbf\xc3\xa9\xe5\x86\x99\r\n");
    QTest::newRow("emoji: UTF-8 with mark")
        << QStringLiteral("\U0001F600") << QByteArray("\xef\xbb\xbf\xf0\x9f\x98\x80");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestFilterListFile::encodeFallback()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    // Latin-1 stands in for an 8-bit system code page.
    const QByteArray bytes = EncodeListText(text, QStringConverter::Latin1);
    QCOMPARE(bytes, expected);
    // The decoder gets the same code page and has to tell the two forms apart by the mark: bytes
    // starting with EF BB BF are UTF-8, others are read as Latin-1.
    QCOMPARE(DecodeListText(bytes, QStringConverter::Latin1), text);
}

void TestFilterListFile::readFailure_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("below a regular file") << "below file";
}

void TestFilterListFile::readFailure()
{
    QFETCH(QString, kind);

    // The "missing" case needs no setup, since init() leaves nothing at m_path.
    QString path = m_path;
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here. The
    // reader has to refuse it without waiting, or the test would hang.
    if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    if (kind == QLatin1String("below file")) {
        QVERIFY(writeFile(m_path, kExampleBytes));
        path = m_path + QLatin1String("/inner.txt");
    }

    FilterList rows = kExample;
    QString error;
    QVERIFY(!ReadFilterListFile(path, rows, &error));
    QCOMPARE(rows, kExample);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
}

void TestFilterListFile::writeFailure_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("missing folder") << "missing folder";
    QTest::newRow("path is a folder") << "folder";
    QTest::newRow("below a regular file") << "below file";
}

void TestFilterListFile::writeFailure()
{
    QFETCH(QString, kind);

    QString path = m_dir->filePath(QStringLiteral("no such folder/list.filters"));
    if (kind == QLatin1String("folder")) {
        path = m_path;
        QVERIFY(QDir().mkpath(path));
    }
    // A regular file stands where the path needs a folder, so the target cannot be created. The
    // file in the way must keep its contents, which the last check compares.
    if (kind == QLatin1String("below file")) {
        QVERIFY(writeFile(m_path, kExampleBytes));
        path = m_path + QLatin1String("/inner.txt");
    }

    QString error;
    QVERIFY(!WriteFilterListFile(path, kExample, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    if (kind == QLatin1String("below file"))
        QCOMPARE(readFile(m_path), kExampleBytes);
}

void TestFilterListFile::failedWriteKeepsOldFile()
{
    const QByteArray old = "Width\r\nWidthCond=1;\r\n";
    QVERIFY(writeFile(m_path, old));
    const FilterList longer = kExample + kExample + kExample;

    // A file size limit makes the write fail part-way, even for root.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Lowering the soft limit alone leaves the hard limit in place, so an unprivileged process can
    // raise it again afterwards.
    rlimit small = saved;
    // The old file has 21 bytes, which makes the limit 29. The new list needs far more, as the
    // example alone is 71 bytes in ASCII and is written three times.
    small.rlim_cur = rlim_t(old.size() + 8);
    // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
    // the write call returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = WriteFilterListFile(m_path, longer, &error);
    // Limit and handler are restored before the checks, because a failing QVERIFY returns from the
    // function at once and would leave the limit in force for the rest of the run.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(error.contains(QDir::toNativeSeparators(m_path)), qPrintable(error));
    QCOMPARE(readFile(m_path), old);
    // No partial or temporary file may stay next to the old one; QDir::Hidden also catches names
    // that start with a dot.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{"list.filters"});
}

// The tests need no window system, so a core application is enough. The generated .moc has to be
// included because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFilterListFile)
#include "tst_filterlistfile.moc"
