#include "exportcalls.h"
#include "fileexport.h"
#include "filename.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace quarrow;

namespace {

void Write(const QString &path, const QByteArray &bytes, qint64 mtime = 0)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (mtime) {
        const struct utimbuf times = {time_t(mtime), time_t(mtime)};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A writable folder on another file system than @p here (a tmpfs, the build's disk, the
// user's runtime folder ...), or an empty name where the machine has none.
QString OtherFileSystem(const QString &here)
{
    struct stat folder;
    if (::stat(QFile::encodeName(here).constData(), &folder) != 0)
        return {};
    const QStringList candidates = {QStringLiteral("/dev/shm"),
                                    qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                    QStringLiteral("/run/user/%1").arg(::getuid()),
                                    QStringLiteral("/tmp"),
                                    QStringLiteral("/var/tmp"),
                                    QDir::homePath(),
                                    QDir::currentPath()};
    for (const QString &candidate : candidates) {
        struct stat other;
        const QByteArray name = QFile::encodeName(candidate);
        if (!candidate.isEmpty() && ::stat(name.constData(), &other) == 0 &&
            S_ISDIR(other.st_mode) && other.st_dev != folder.st_dev &&
            ::access(name.constData(), W_OK) == 0)
            return candidate;
    }
    return {};
}

const char *const kNoOtherFileSystem =
    "no second writable file system here (tried tmpfs, /tmp, HOME, the build folder)";

// Everything in @p folder, hidden files included: a temporary file left behind shows here.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Errors a test makes the export's system calls give; 0 lets the real call run.
struct FakeCalls
{
    ExportCalls real;
    int renameError = 0, linkError = 0, chmodError = 0;
};
FakeCalls g_fake;

int Fail(int error)
{
    errno = error;
    return -1;
}

} // namespace

class TestFileExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copyReplacesAndKeepsTime();
    void keepBothTakesTheNextFreeName_data();
    void keepBothTakesTheNextFreeName();
    void clashingFiles();
    void resultAlreadyInDestination();
    void copyOntoItselfLeavesTheFile_data();
    void copyOntoItselfLeavesTheFile();
    void moveNeverReplaces();
    void sameNameTwice();
    void sourceGone();
    void moveAcrossFileSystems();
    void fullDiskLeavesOldTargetWhole();
    void copyKeepsOtherResults_data();
    void copyKeepsOtherResults();
    void copyDropsSpecialBits();
    void fileSystemWithoutLinksOrModes_data();
    void fileSystemWithoutLinksOrModes();
    void longestNames();
    void missingDestination();
    void savedListBytes();
    void savedListRefusesLineBreaks();
    void unwritableListNamesTheFile();
    void listOnFullDiskSaysWhy_data();
    void listOnFullDiskSaysWhy();

private:
    QTemporaryDir m_dir;
    QString m_src, m_dst;
};

void TestFileExport::init()
{
    // A folder of each row's own, so rows never see each other's files.
    QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    if (QTest::currentDataTag())
        folder += u'/' + QString::fromLatin1(QTest::currentDataTag());
    m_src = folder + "/src";
    m_dst = folder + "/dst";
    QVERIFY(QDir().mkpath(m_src));
    QVERIFY(QDir().mkpath(m_dst));
}

void TestFileExport::keepBothTakesTheNextFreeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken"); ///< names already in the folder
    QTest::addColumn<QString>("placedAs");  ///< empty: the copy kept its own name

    QTest::newRow("free") << "x.png" << QStringList{} << "";
    QTest::newRow("taken") << "x.png" << QStringList{"x.png"} << "x (2).png";
    QTest::newRow("next free") << "x.png" << QStringList{"x.png", "x (2).png"} << "x (3).png";
    QTest::newRow("two dots") << "a.b.jpg" << QStringList{"a.b.jpg"} << "a.b (2).jpg";
    QTest::newRow("no extension") << "notes" << QStringList{"notes"} << "notes (2)";
    QTest::newRow("hidden file") << ".hidden" << QStringList{".hidden"} << ".hidden (2)";
}

void TestFileExport::keepBothTakesTheNextFreeName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, placedAs);
    Write(m_src + u'/' + name, "new");
    for (const QString &other : taken)
        Write(m_dst + u'/' + other, "old");
    const ExportOutcome outcome =
        CopyIntoFolder(m_src + u'/' + name, m_dst, {}, NameClash::KeepBoth);
    QCOMPARE(outcome.failure, ExportFailure::None);
    QCOMPARE(outcome.placedAs, placedAs);
    QCOMPARE(Read(m_dst + u'/' + (placedAs.isEmpty() ? name : placedAs)), QByteArray("new"));
    for (const QString &other : taken)
        QCOMPARE(Read(m_dst + u'/' + other), QByteArray("old"));
}

// A name clashes with a file in the folder, or with an earlier result; never with itself.
void TestFileExport::clashingFiles()
{
    Write(m_src + "/a/x.png", "a");
    Write(m_src + "/b/x.png", "b");
    Write(m_src + "/b/y.png", "b");
    Write(m_src + "/b/z.png", "b");
    Write(m_dst + "/y.png", "other");
    const QStringList files{m_src + "/a/x.png", m_src + "/b/x.png", m_src + "/b/y.png",
                            m_src + "/b/z.png"};
    QCOMPARE(ClashingFiles(files, m_dst), (QStringList{files[1], files[2]}));
    QCOMPARE(ClashingFiles({m_src + "/b/z.png"}, m_src + "/b"), QStringList{});
}

void TestFileExport::copyReplacesAndKeepsTime()
{
    Write(m_src + "/a.jpg", "new picture", 1500000000);
    Write(m_dst + "/a.jpg", "old");
    const ExportOutcome outcome = CopyIntoFolder(m_src + "/a.jpg", m_dst);
    QCOMPARE(outcome.failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + "/a.jpg"), QByteArray("new picture"));
    QCOMPARE(QFileInfo(m_dst + "/a.jpg").lastModified().toSecsSinceEpoch(), 1500000000);
    QCOMPARE(Read(m_src + "/a.jpg"), QByteArray("new picture"));
    QCOMPARE(Entries(m_dst), QStringList{"a.jpg"});
}

void TestFileExport::resultAlreadyInDestination()
{
    Write(m_dst + "/here.png", "kept");
    // Copying a file onto itself would truncate it; both commands leave it alone.
    QCOMPARE(CopyIntoFolder(m_dst + "/here.png", m_dst).failure, ExportFailure::None);
    QCOMPARE(MoveIntoFolder(m_dst + "/here.png", m_dst + "/").failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + "/here.png"), QByteArray("kept"));
    QCOMPARE(Entries(m_dst), QStringList{"here.png"});
}

void TestFileExport::copyOntoItselfLeavesTheFile_data()
{
    QTest::addColumn<QString>("file"); ///< empty: a file the test writes into its folder
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("folder that can be written") << QString() << false;
    QTest::newRow("folder without write permission") << QString() << true;
    // Even root cannot make a file in /proc: a copy through a temporary file would fail.
    QTest::newRow("folder no one can write") << "/proc/version" << false;
}

// Copying a result onto itself does not even replace it by an equal file: the file keeps its
// inode, and a folder the copy could not write in is no obstacle.
void TestFileExport::copyOntoItselfLeavesTheFile()
{
    QFETCH(QString, file);
    QFETCH(bool, readOnly);
    if (file.isEmpty()) {
        file = m_dst + "/here.png";
        Write(file, "kept");
    } else if (!QFileInfo(file).isFile()) {
        QSKIP("no proc file system here");
    }
    const QString folder = QFileInfo(file).path();
    if (readOnly) {
        if (::geteuid() == 0)
            QSKIP("root writes into any folder; the row in /proc covers a folder no one can write");
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const auto writable = qScopeGuard([&] {
        if (readOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QByteArray bytes = Read(file);
    struct stat before, after;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    QCOMPARE(CopyIntoFolder(file, folder).failure, ExportFailure::None);
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(Read(file), bytes);
}

void TestFileExport::moveNeverReplaces()
{
    Write(m_src + "/a.jpg", "source");
    Write(m_dst + "/a.jpg", "already there");
    const ExportOutcome outcome = MoveIntoFolder(m_src + "/a.jpg", m_dst);
    QCOMPARE(outcome.failure, ExportFailure::TargetExists);
    QVERIFY(!outcome.detail.isEmpty());
    QCOMPARE(Read(m_dst + "/a.jpg"), QByteArray("already there"));
    QCOMPARE(Read(m_src + "/a.jpg"), QByteArray("source"));

    Write(m_src + "/b.jpg", "moves");
    QCOMPARE(MoveIntoFolder(m_src + "/b.jpg", m_dst).failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + "/b.jpg"), QByteArray("moves"));
    QVERIFY(!QFileInfo::exists(m_src + "/b.jpg"));
}

void TestFileExport::sameNameTwice()
{
    Write(m_src + "/one/x.gif", "first");
    Write(m_src + "/two/x.gif", "second");
    // A copy leaves the later one; a move takes the first and leaves the second.
    QCOMPARE(CopyIntoFolder(m_src + "/one/x.gif", m_dst).failure, ExportFailure::None);
    QCOMPARE(CopyIntoFolder(m_src + "/two/x.gif", m_dst).failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + "/x.gif"), QByteArray("second"));
    QVERIFY(QFile::remove(m_dst + "/x.gif"));
    QCOMPARE(MoveIntoFolder(m_src + "/one/x.gif", m_dst).failure, ExportFailure::None);
    QCOMPARE(MoveIntoFolder(m_src + "/two/x.gif", m_dst).failure, ExportFailure::TargetExists);
    QCOMPARE(Read(m_dst + "/x.gif"), QByteArray("first"));
    QCOMPARE(Read(m_src + "/two/x.gif"), QByteArray("second"));
}

void TestFileExport::sourceGone()
{
    QCOMPARE(CopyIntoFolder(m_src + "/gone.jpg", m_dst).failure, ExportFailure::SourceGone);
    QCOMPARE(MoveIntoFolder(m_src + "/gone.jpg", m_dst).failure, ExportFailure::SourceGone);
    QVERIFY(Entries(m_dst).isEmpty());
}

void TestFileExport::moveAcrossFileSystems()
{
    const QString far = OtherFileSystem(m_src);
    if (far.isEmpty())
        QSKIP(kNoOtherFileSystem);
    QTemporaryDir other(far + QStringLiteral("/quarrow-export-XXXXXX"));
    QVERIFY(other.isValid());
    Write(m_src + "/far.jpg", "travels", 1400000000);
    Write(m_src + "/taken.jpg", "stays");
    Write(other.filePath("taken.jpg"), "was there");
    QCOMPARE(MoveIntoFolder(m_src + "/far.jpg", other.path()).failure, ExportFailure::None);
    QCOMPARE(Read(other.filePath("far.jpg")), QByteArray("travels"));
    QCOMPARE(QFileInfo(other.filePath("far.jpg")).lastModified().toSecsSinceEpoch(), 1400000000);
    QVERIFY(!QFileInfo::exists(m_src + "/far.jpg"));
    QCOMPARE(MoveIntoFolder(m_src + "/taken.jpg", other.path()).failure,
             ExportFailure::TargetExists);
    QCOMPARE(Read(other.filePath("taken.jpg")), QByteArray("was there"));
    QCOMPARE(Read(m_src + "/taken.jpg"), QByteArray("stays"));
    QCOMPARE(Entries(other.path()), (QStringList{"far.jpg", "taken.jpg"}));
}

// A copy cut short by a full disk (here a file size limit) must leave the old target whole and
// no temporary file behind.
void TestFileExport::fullDiskLeavesOldTargetWhole()
{
    Write(m_src + "/big.tif", QByteArray(256 * 1024, 'n'));
    Write(m_dst + "/big.tif", "old target");
    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const ExportOutcome outcome = CopyIntoFolder(m_src + "/big.tif", m_dst);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QCOMPARE(outcome.failure, ExportFailure::DiskFull);
    QCOMPARE(Read(m_dst + "/big.tif"), QByteArray("old target"));
    QCOMPARE(Entries(m_dst), QStringList{"big.tif"});
}

void TestFileExport::copyKeepsOtherResults_data()
{
    QTest::addColumn<QString>("result");  ///< the other result, relative to the test's folder
    QTest::addColumn<bool>("link");       ///< it is a hard link of the file in the destination
    QTest::addColumn<QByteArray>("left"); ///< the destination file after the copy
    QTest::newRow("the file in the destination")
        << "dst/IMG_0001.jpg" << false << QByteArray("b's own");
    QTest::newRow("a hard link of it elsewhere")
        << "other/linked.jpg" << true << QByteArray("b's own");
    QTest::newRow("no result: replaced") << "" << false << QByteArray("a's");
}

// A copy into a folder holding another result of the same name keeps that result, whatever
// name the result list gives it.
void TestFileExport::copyKeepsOtherResults()
{
    QFETCH(QString, result);
    QFETCH(bool, link);
    QFETCH(QByteArray, left);
    const QString root = QFileInfo(m_dst).path();
    Write(m_src + "/IMG_0001.jpg", "a's");
    Write(m_dst + "/IMG_0001.jpg", "b's own");
    QStringList results{m_src + "/IMG_0001.jpg"};
    if (!result.isEmpty())
        results << root + u'/' + result;
    if (link) {
        QVERIFY(QDir().mkpath(QFileInfo(results.last()).path()));
        QCOMPARE(::link(QFile::encodeName(m_dst + "/IMG_0001.jpg").constData(),
                        QFile::encodeName(results.last()).constData()),
                 0);
    }
    const ExportOutcome outcome =
        CopyIntoFolder(m_src + "/IMG_0001.jpg", m_dst, IdentifyFiles(results));
    QCOMPARE(outcome.failure, left == "a's" ? ExportFailure::None : ExportFailure::KeptResult);
    QCOMPARE(Read(m_dst + "/IMG_0001.jpg"), left);
    QCOMPARE(Entries(m_dst), QStringList{"IMG_0001.jpg"});
}

// As cp without -p: root copying a setuid file of another user must not make a setuid file of
// its own.
void TestFileExport::copyDropsSpecialBits()
{
    const QString file = m_src + "/tool.png";
    Write(file, "x");
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    // After chown, which clears setuid and setgid.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 06755), 0);
    struct stat source;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &source), 0);
    QCOMPARE(source.st_mode & 07777, mode_t(06755));
    QCOMPARE(CopyIntoFolder(file, m_dst).failure, ExportFailure::None);
    struct stat copy;
    QCOMPARE(::stat(QFile::encodeName(m_dst + "/tool.png").constData(), &copy), 0);
    QCOMPARE(copy.st_mode & 07777, mode_t(0755));
}

void TestFileExport::fileSystemWithoutLinksOrModes_data()
{
    QTest::addColumn<int>("renameError"); ///< errno of the no-replace rename, 0: supported
    QTest::addColumn<int>("linkError");   ///< errno of link(), 0: supported
    QTest::addColumn<int>("chmodError");  ///< errno of fchmod(), 0: supported
    QTest::newRow("FAT: no hard links") << EINVAL << EPERM << 0;
    QTest::newRow("FUSE FAT: no fchmod either") << ENOSYS << ENOSYS << ENOSYS;
    QTest::newRow("no mode bits, fchmod refused") << EINVAL << EPERM << EPERM;
    QTest::newRow("no-replace rename only") << 0 << EPERM << ENOTSUP;
}

// Played through the system-call seam: move and copy complete without hard links or fchmod, and
// a move still never replaces a file, on one file system and across two.
void TestFileExport::fileSystemWithoutLinksOrModes()
{
    QFETCH(int, renameError);
    QFETCH(int, linkError);
    QFETCH(int, chmodError);
    ExportCalls &calls = ExportSystemCalls();
    const ExportCalls system = calls;
    const auto restore = qScopeGuard([&] { calls = system; });
    g_fake = {system, renameError, linkError, chmodError};
    calls.renameNoReplace = [](const char *from, const char *to) {
        return g_fake.renameError ? Fail(g_fake.renameError)
                                  : g_fake.real.renameNoReplace(from, to);
    };
    calls.link = [](const char *from, const char *to) {
        return g_fake.linkError ? Fail(g_fake.linkError) : g_fake.real.link(from, to);
    };
    calls.fchmod = [](int fd, mode_t mode) {
        return g_fake.chmodError ? Fail(g_fake.chmodError) : g_fake.real.fchmod(fd, mode);
    };

    Write(m_src + "/moves.jpg", "moves", 1400000000);
    Write(m_src + "/taken.jpg", "source");
    Write(m_dst + "/taken.jpg", "there");
    Write(m_src + "/copied.jpg", "copy");
    QCOMPARE(MoveIntoFolder(m_src + "/moves.jpg", m_dst).failure, ExportFailure::None);
    QCOMPARE(MoveIntoFolder(m_src + "/taken.jpg", m_dst).failure, ExportFailure::TargetExists);
    QCOMPARE(CopyIntoFolder(m_src + "/copied.jpg", m_dst).failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + "/moves.jpg"), QByteArray("moves"));
    QCOMPARE(Read(m_dst + "/taken.jpg"), QByteArray("there"));
    QCOMPARE(Read(m_src + "/taken.jpg"), QByteArray("source"));
    QCOMPARE(Read(m_dst + "/copied.jpg"), QByteArray("copy"));
    QCOMPARE(Entries(m_src), (QStringList{"copied.jpg", "taken.jpg"}));
    QCOMPARE(Entries(m_dst), (QStringList{"copied.jpg", "moves.jpg", "taken.jpg"}));

    const QString far = OtherFileSystem(m_dst);
    if (far.isEmpty())
        QSKIP(kNoOtherFileSystem);
    QTemporaryDir other(far + QStringLiteral("/quarrow-export-XXXXXX"));
    QVERIFY(other.isValid());
    Write(other.filePath("taken.jpg"), "was there");
    QCOMPARE(MoveIntoFolder(m_dst + "/moves.jpg", other.path()).failure, ExportFailure::None);
    QCOMPARE(MoveIntoFolder(m_dst + "/taken.jpg", other.path()).failure,
             ExportFailure::TargetExists);
    QCOMPARE(Read(other.filePath("moves.jpg")), QByteArray("moves"));
    QCOMPARE(QFileInfo(other.filePath("moves.jpg")).lastModified().toSecsSinceEpoch(), 1400000000);
    QCOMPARE(Read(other.filePath("taken.jpg")), QByteArray("was there"));
    QCOMPARE(Entries(m_dst), (QStringList{"copied.jpg", "taken.jpg"}));
    QCOMPARE(Entries(other.path()), (QStringList{"moves.jpg", "taken.jpg"}));
}

// The longest name a folder takes is copied and moved too, also to another file system.
void TestFileExport::longestNames()
{
    const QString name = QString(251, u'n') + QStringLiteral(".jpg");
    Write(m_src + u'/' + name, "long");
    QCOMPARE(CopyIntoFolder(m_src + u'/' + name, m_dst).failure, ExportFailure::None);
    QCOMPARE(Read(m_dst + u'/' + name), QByteArray("long"));
    QVERIFY(QFile::remove(m_dst + u'/' + name));
    QCOMPARE(MoveIntoFolder(m_src + u'/' + name, m_dst).failure, ExportFailure::None);
    QCOMPARE(Entries(m_dst), QStringList{name});
    const QString far = OtherFileSystem(m_dst);
    if (far.isEmpty())
        QSKIP(kNoOtherFileSystem);
    QTemporaryDir other(far + QStringLiteral("/quarrow-export-XXXXXX"));
    QVERIFY(other.isValid());
    QCOMPARE(CopyIntoFolder(m_dst + u'/' + name, other.path()).failure, ExportFailure::None);
    QVERIFY(QFile::remove(other.filePath(name)));
    QCOMPARE(MoveIntoFolder(m_dst + u'/' + name, other.path()).failure, ExportFailure::None);
    QCOMPARE(Read(other.filePath(name)), QByteArray("long"));
    QCOMPARE(Entries(other.path()), QStringList{name});
}

void TestFileExport::missingDestination()
{
    Write(m_src + "/a.jpg", "a");
    const QString gone = m_dst + "/gone";
    QCOMPARE(CopyIntoFolder(m_src + "/a.jpg", gone).failure, ExportFailure::DestinationGone);
    QCOMPARE(MoveIntoFolder(m_src + "/a.jpg", gone).failure, ExportFailure::DestinationGone);
    QCOMPARE(Read(m_src + "/a.jpg"), QByteArray("a"));
}

void TestFileExport::savedListBytes()
{
    const QString list = m_dst + "/list.txt";
    QVERIFY(WriteResultListFile(list, {}));
    QCOMPARE(Read(list), QByteArray());
    const QByteArray legacy = QFile::encodeName(m_src) + "/caf\xe9.jpg";
    const QStringList files{m_src + "/a b.jpg", DecodeFileName(legacy),
                            m_src + QStringLiteral("/\u65e5\u672c.png")};
    QVERIFY(WriteResultListFile(list, files));
    QCOMPARE(Read(list), QFile::encodeName(m_src) + "/a b.jpg\r\n" + legacy + "\r\n" +
                             QFile::encodeName(m_src) + "/\xe6\x97\xa5\xe6\x9c\xac.png\r\n");
}

// A name holding a line break would read back as other paths: it is left out and named.
void TestFileExport::savedListRefusesLineBreaks()
{
    const QString list = m_dst + "/list.txt";
    const QStringList files{m_src + "/a.jpg", m_src + "/x.png\r\n/etc/passwd", m_src + "/cr\r.png",
                            m_src + "/lf\n.png", m_src + "/b.jpg"};
    QStringList refused;
    QVERIFY(WriteResultListFile(list, files, nullptr, &refused));
    QCOMPARE(Read(list), QFile::encodeName(m_src + "/a.jpg\r\n" + m_src + "/b.jpg\r\n"));
    QCOMPARE(refused, files.mid(1, 3));
}

void TestFileExport::unwritableListNamesTheFile()
{
    const QString list = m_dst + "/no/such/folder/list.txt";
    QString error;
    QVERIFY(!WriteResultListFile(list, {"x"}, &error));
    QVERIFY2(error.contains(list), qPrintable(error));
}

void TestFileExport::listOnFullDiskSaysWhy_data()
{
    QTest::addColumn<QString>("list"); ///< empty: a file in the test's folder, over a size limit
    QTest::addColumn<int>("error");
    QTest::newRow("file over the size limit") << QString() << EFBIG;
    QTest::newRow("full device") << "/dev/full" << ENOSPC;
}

void TestFileExport::listOnFullDiskSaysWhy()
{
    QFETCH(QString, list);
    QFETCH(int, error);
    struct stat device;
    if (!list.isEmpty() &&
        (::stat(QFile::encodeName(list).constData(), &device) != 0 || !S_ISCHR(device.st_mode)))
        QSKIP("no full device here");
    if (list.isEmpty())
        list = m_dst + "/list.txt";
    struct rlimit before;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const QStringList files(1000, m_src + "/some picture.jpg");
    QString message;
    const bool written = WriteResultListFile(list, files, &message);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!written);
    // Qt has words of its own, in English, for some errors and takes the C library's in the
    // system's language for the others.
    const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QString reason = QString::fromLocal8Bit(strerror_l(error, english));
    ::freelocale(english);
    QVERIFY2(message.contains(list) && (message.contains(QString::fromLocal8Bit(strerror(error))) ||
                                        message.contains(reason)),
             qPrintable(message));
    // The device is written, never replaced by a file.
    QVERIFY(list.startsWith(m_dst) ||
            (::stat(QFile::encodeName(list).constData(), &device) == 0 && S_ISCHR(device.st_mode)));
    QCOMPARE(Entries(m_dst), QStringList{});
}

QTEST_GUILESS_MAIN(TestFileExport)
#include "tst_fileexport.moc"
