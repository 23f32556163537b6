/*
 * Runs a helper program on small generated files and compares its printed lines and warnings with
 * what each case expects, then checks directly how propertiesOf() bounds the facts a module hands
 * over. initTestCase() writes the files once into a shared temporary folder; paths() turns their
 * names into arguments and run() starts the process and splits its output. The module cases go
 * through a separate process, so modules loaded in one case cannot affect the next. The last two
 * tests need no process and no files.
 */
#include "moduleloader.h"
#include "testbytes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace testbytes;

// The readers backed by LibRaw and Magick++ live in modules loaded on first use: a run loads
// only the ones its files need, and a program whose folder lacks them reads those files as
// having no reader, warns once per module and goes on. Each case runs the helper program in a
// process of its own, from the build tree or copied into a folder laid out for the case.
class TestImageInfoModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void loadsWhatTheFilesNeed_data();
    void loadsWhatTheFilesNeed();
    void copiedProgram_data();
    void copiedProgram();
    void moduleSizesBounded_data();
    void moduleSizesBounded();
    void moduleOrientationBounded_data();
    void moduleOrientationBounded();

private:
    // What one helper process printed: standard output as one text, standard error as a list of
    // its non-empty lines.
    struct Run
    {
        QString out;
        QStringList warnings;
    };
    Run run(const QString &program, const QStringList &arguments);
    QStringList paths(const QStringList &names) const;
    QTemporaryDir m_files;
};

namespace {

// A JPEG of 16 x 8 with a frame header but no scan, enough for the size to be read but not for
// decoding. That is why the thumbnail case expects "not decoded" even for this file.
QByteArray jpeg()
{
    // The frame header stores the height before the width, so 8 comes first. The explicit lengths
    // keep the zero bytes inside the literals, which would otherwise end them.
    const QByteArray frame = QByteArray("\x08", 1) + B16(8) + B16(16) + char(3) +
                             QByteArray("\x01\x11\x00\x02\x11\x00\x03\x11\x00", 9);
    // A segment's length counts its own two bytes: the frame is 1 + 2 + 2 + 1 + 9 = 15 bytes, so
    // 17 is written.
    return QByteArray("\xff\xd8\xff\xc0", 4) + B16(quint16(frame.size() + 2)) + frame +
           QByteArray("\xff\xd9", 2);
}

// Little-endian TIFF of 5 x 4 grey pixels, one strip.
QByteArray tiff()
{
    // Each entry is tag, type, count and value. Tag 273 places the strip at offset 128 and tag 279
    // gives it 20 bytes, which is 5 x 4 pixels of one byte; both must agree with the padding and
    // the pixel data below.
    const QList<std::array<quint32, 4>> entries = {{256, 3, 1, 5}, {257, 3, 1, 4}, {258, 3, 1, 8},
                                                   {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, 128},
                                                   {277, 3, 1, 1}, {279, 4, 1, 20}};
    QByteArray t = QByteArray("II*\0", 4) + L32(8) + L16(quint16(entries.size()));
    for (const auto &e : entries)
        t += L16(quint16(e[0])) + L16(quint16(e[1])) + L32(e[2]) + L32(e[3]);
    t += L32(0);
    // The header, the entry count, eight entries of 12 bytes and the next-IFD offset take 8 + 2 +
    // 96 + 4 = 110 bytes, so 18 zeros follow. Adding entries past 128 bytes would make the count
    // negative and misplace the strip.
    t.append(128 - t.size(), '\0');
    return t + QByteArray(20, '\x80');
}

} // namespace

void TestImageInfoModules::initTestCase()
{
    QVERIFY(m_files.isValid());
    const QByteArray xbm = "#define t_width 5\n#define t_height 3\n"
                           "static char t_bits[] = {0x00, 0x1f, 0x00};\n";
    // tiff.nef holds the same bytes as scan.tif, and photo.raw the same as photo.jpg. Differences
    // in how the cases treat them therefore come from the file name alone.
    const QList<std::pair<QString, QByteArray>> files = {{"photo.jpg", jpeg()},
                                                         {"image.png", png(4, 3, 8, 2)},
                                                         {"scan.tif", tiff()},
                                                         {"mark.xbm", xbm},
                                                         {"tiff.nef", tiff()},
                                                         {"photo.raw", jpeg()},
                                                         {"notes.txt", "Not an image.\n"},
                                                         {"noise.dat", QByteArray(5000, '\x5a')}};
    for (const auto &[name, bytes] : files) {
        // The file object ends with each pass of the loop, which flushes and closes the file
        // before a helper process reads it.
        QFile f(m_files.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
}

// Runs the program to its end and collects its output. A timeout, a crash or a non-zero exit code
// is not raised here: the failure text takes the place of the output, so the caller's comparison
// fails and shows the cause.
TestImageInfoModules::Run TestImageInfoModules::run(const QString &program,
                                                    const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {"the helper failed: " + process.errorString() + process.readAllStandardError(), {}};
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    return {QString::fromLocal8Bit(process.readAllStandardOutput()),
            err.split('\n', Qt::SkipEmptyParts)};
}

QStringList TestImageInfoModules::paths(const QStringList &names) const
{
    QStringList result;
    // Arguments starting with "--" are options for the helper and pass through unchanged; the
    // others become paths in the shared folder.
    for (const QString &name : names)
        result << (name.startsWith("--") ? name : m_files.filePath(name));
    return result;
}

void TestImageInfoModules::loadsWhatTheFilesNeed_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("modules");
    QTest::newRow("JPEG, PNG and TIFF")
        << QStringList{"photo.jpg", "image.png", "scan.tif"} << "none";
    QTest::newRow("XBM") << QStringList{"mark.xbm"} << "magick";
    QTest::newRow("a RAW name") << QStringList{"tiff.nef"} << "raw";
    QTest::newRow("files no reader claims") << QStringList{"notes.txt", "noise.dat"} << "none";
    // The photo needs no module, the second file brings in "raw" and the third "magick", so one
    // process ends with both loaded.
    QTest::newRow("all of them") << QStringList{"photo.jpg", "tiff.nef", "mark.xbm"}
                                 << "raw magick";
}

void TestImageInfoModules::loadsWhatTheFilesNeed()
{
    QFETCH(QStringList, files);
    QFETCH(QString, modules);
    const Run result = run(QUARROW_MODULE_HELPER, paths(files));
    // The loaded modules are the last line the helper prints. Checking only the end leaves the
    // lines about the single files to the copied-program cases.
    QVERIFY2(result.out.endsWith("modules: " + modules + "\n"), qPrintable(result.out));
    QCOMPARE(result.warnings, QStringList{});
}

void TestImageInfoModules::copiedProgram_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("warned");

    QTest::newRow("installed: modules in the library folder")
        << "installed" << QStringList{"mark.xbm", "photo.jpg"}
        << "valid XBM 5x3\nvalid JPEG 16x8\nmodules: magick\n"
        << QStringList{};
    QTest::newRow("missing: probes need no module")
        << "missing" << QStringList{"photo.jpg", "image.png", "scan.tif"}
        << "valid JPEG 16x8\nvalid PNG 4x3\nvalid TIFF 5x4\nmodules: none\n"
        << QStringList{};
    // The same file is given twice: both reads must fail alike, while the warning appears once for
    // the whole process.
    QTest::newRow("missing: XBM has no reader, one warning")
        << "missing" << QStringList{"mark.xbm", "mark.xbm"}
        << "invalid XBM no_reader\ninvalid XBM no_reader\nmodules: none\n"
        << QStringList{"quarrow_magick.so"};
    // No allowed coder claims a text file, so the missing module is not even looked for.
    QTest::newRow("missing: a text file is still of no known format")
        << "missing" << QStringList{"notes.txt"} << "invalid - unknown_format\nmodules: none\n"
        << QStringList{};
    // Read as TIFF, the file would pass for the preview its first IFD describes.
    QTest::newRow("missing: a TIFF-based RAW file has no reader")
        << "missing" << QStringList{"tiff.nef", "tiff.nef"}
        << "invalid RAW no_reader\ninvalid RAW no_reader\nmodules: none\n"
        << QStringList{"quarrow_raw.so"};
    // The name makes the reader look for the RAW module, hence the warning, yet the JPEG content
    // is still recognised without it.
    QTest::newRow("missing: a JPEG under a RAW name is still read")
        << "missing" << QStringList{"photo.raw"} << "valid JPEG 16x8\nmodules: none\n"
        << QStringList{"quarrow_raw.so"};
    QTest::newRow("missing: thumbnails fall back")
        << "missing" << QStringList{"--thumbnails", "tiff.nef", "mark.xbm", "photo.jpg"}
        << "invalid RAW no_reader\n  not decoded, no preview\n"
           "invalid XBM no_reader\n  not decoded, no preview\n"
           "valid JPEG 16x8\n  not decoded, no preview\nmodules: none\n"
        << QStringList{"quarrow_raw.so", "quarrow_magick.so"};
    // A refused module stays mapped: modules are never closed.
    QTest::newRow("another interface version is refused")
        << "other version" << QStringList{"tiff.nef", "photo.jpg"}
        << "invalid RAW no_reader\nvalid JPEG 16x8\nmodules: raw\n"
        << QStringList{"quarrow_raw.so"};
}

// The helper copied into <dir>/bin, with the built modules linked into the library folder an
// installed program uses, with no modules anywhere, or beside a RAW module of another version.
void TestImageInfoModules::copiedProgram()
{
    QFETCH(QString, layout);
    QFETCH(QStringList, files);
    QFETCH(QString, output);
    QFETCH(QStringList, warned);
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkdir("bin"));
    const QString program = dir.filePath("bin/modulehelper");
    // QFile::copy() carries the permissions over, so the copy can be executed.
    QVERIFY(QFile::copy(QUARROW_MODULE_HELPER, program));
    // The macro is a string literal joined to "bin/" and is taken relative to the program's
    // folder; cleanPath() resolves any ".." in it before mkpath() and link() use it.
    const QString library = QDir::cleanPath(dir.filePath("bin/" QUARROW_INSTALLED_MODULES));
    if (layout == "other version")
        QVERIFY(QFile::copy(QUARROW_OTHER_VERSION_MODULE, dir.filePath("bin/quarrow_raw.so")));
    if (layout == "installed") {
        QVERIFY(QDir().mkpath(library));
        // The modules are linked, not copied, so the installed layout loads the same files the
        // build made.
        for (const char *name : {"quarrow_raw.so", "quarrow_magick.so"})
            QVERIFY(QFile::link(QUARROW_BUILT_MODULES "/" + QString(name), library + "/" + name));
    }
    const Run result = run(program, paths(files));
    QCOMPARE(result.out, output);
    // Equal counts here and exactly one match per name below leave no room for an unexpected or
    // repeated warning. The path looked for is the one beside the program, so the warning has to
    // give that full path, not just the module's name.
    QCOMPARE(result.warnings.size(), warned.size());
    for (const QString &name : warned) {
        const QString path = QDir(dir.filePath("bin")).filePath(name);
        QVERIFY2(result.warnings.filter(path).size() == 1, qPrintable(result.warnings.join('\n')));
    }
}

void TestImageInfoModules::moduleSizesBounded_data()
{
    QTest::addColumn<int>("valid");
    QTest::addColumn<quint64>("width");
    QTest::addColumn<quint64>("height");
    QTest::addColumn<QString>("reason");
    // The limit is 1048576 on each side and says nothing about the product: the row with both
    // sides at the limit has 2^40 pixels and is still valid.
    const quint64 max = quint64(1) << 20; // MaxDimension
    QTest::newRow("widest") << 1 << max << quint64(1) << "";
    QTest::newRow("tallest") << 1 << quint64(1) << max << "";
    QTest::newRow("both at the limit") << 1 << max << max << "";
    QTest::newRow("one too wide") << 1 << max + 1 << quint64(1) << "too_large";
    QTest::newRow("one too tall") << 1 << quint64(1) << max + 1 << "too_large";
    QTest::newRow("both one too large") << 1 << max + 1 << max + 1 << "too_large";
    // 2^32 + 5 cut down to 32 bits would be 5, a plausible width. The bound therefore has to be
    // tested on the 64-bit value, before it is narrowed to an int.
    QTest::newRow("wider than an int") << 1 << (quint64(1) << 32) + 5 << quint64(7) << "too_large";
    QTest::newRow("taller than an int") << 1 << quint64(7) << (quint64(1) << 32) + 5 << "too_large";
    QTest::newRow("no width") << 1 << quint64(0) << quint64(7) << "damaged";
    QTest::newRow("no height") << 1 << quint64(7) << quint64(0) << "damaged";
    // The sizes are good here, so only the module's own flag can make the result unreadable.
    QTest::newRow("the module could not read it") << 0 << quint64(7) << quint64(7) << "damaged";
}

// The sizes a module reports as the library gives them; the reader keeps only those inside
// MaxDimension on each side and calls the others too large.
void TestImageInfoModules::moduleSizesBounded()
{
    QFETCH(int, valid);
    QFETCH(quint64, width);
    QFETCH(quint64, height);
    QFETCH(QString, reason);
    const QuarrowImageFacts facts{valid, width, height, 8, 3, 72, 1};
    const quarrow::ImageProperties properties = quarrow::imageinfo::propertiesOf(facts);
    QCOMPARE(QString(quarrow::UnreadableKey(properties.unreadable)), reason);
    // An empty reason stands for a readable image, so one column drives both this check and the
    // one above.
    QCOMPARE(properties.valid, reason.isEmpty());
    if (properties.valid) {
        QCOMPARE(quint64(properties.width), width);
        QCOMPARE(quint64(properties.height), height);
    }
}

void TestImageInfoModules::moduleOrientationBounded_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("kept");
    // 0 means that no orientation is known, and it is also what values outside 1 to 8 are turned
    // into.
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("upright") << 1 << 1;
    QTest::newRow("turned a quarter") << 6 << 6;
    QTest::newRow("last") << 8 << 8;
    QTest::newRow("past the last") << 9 << 0;
    QTest::newRow("negative") << -1 << 0;
}

// A module's orientation outside the EXIF values is dropped, the size kept.
void TestImageInfoModules::moduleOrientationBounded()
{
    QFETCH(int, given);
    QFETCH(int, kept);
    const QuarrowImageFacts facts{1, 40, 30, 8, 3, 0, given};
    const quarrow::ImageProperties properties = quarrow::imageinfo::propertiesOf(facts);
    // A bad orientation must not cost the image its validity, so this is checked even for 9 and
    // -1.
    QVERIFY(properties.valid);
    QCOMPARE(properties.orientation, kept);
}

// There is no application object and no event loop, so run() relies on the blocking
// waitForFinished() instead of signals.
QTEST_APPLESS_MAIN(TestImageInfoModules)
#include "tst_imageinfo_modules.moc"
