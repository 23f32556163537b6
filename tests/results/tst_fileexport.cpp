#include "exportcalls.h"
#include "fileexport.h"
#include "filename.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace quarrow;

namespace {

// Creates missing parent folders first. The checks in here return only from this helper, so after
// a failure the calling test runs on, although it is already marked as failed. An mtime of 0
// leaves the current time.
void Write(const QString &path, const QByteArray &bytes, qint64 mtime = 0)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (mtime) {
        // Sets access and modification time in whole seconds. This comes after close(), because
        // buffered data written later would change the time again.
        const struct utimbuf times = {time_t(mtime), time_t(mtime)};
        QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
    }
}

// The fixed text for a file that cannot be opened keeps it apart from an empty file, which reads
// as an empty array.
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

// A new folder on another file system than @p here, or none where the machine has none.
std::unique_ptr<QTemporaryDir> FarFolder(const QString &here)
{
    const QString far = OtherFileSystem(here);
    if (far.isEmpty())
        return nullptr;
    return std::make_unique<QTemporaryDir>(far + QStringLiteral("/quarrow-export-XXXXXX"));
}

// Everything in @p folder, hidden files included: a temporary file left behind shows here.
QStringList Entries(const QString &folder)
{
    // Sorted by name, so tests can compare against a fixed list. Subfolders are not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What a test makes the export's system calls do; an error of 0 lets the real call run.
struct FakeCalls
{
    ExportCalls real;
    int renameError = 0, linkError = 0, chmodError = 0;
    QByteArray appears; ///< a file made under this name just before the first file is placed there
    QByteArray unremovable;         ///< unlink() of this path fails
    QByteArray source;              ///< placings of this file are not counted below
    std::map<ino_t, off_t> flushed; ///< the size of each file at its fsync(), by inode
    int placed = 0;                 ///< placings of a file other than the source
    int placedUnflushed = 0;        ///< of those, files not flushed at their present size
};
// Global because the replacement functions capture nothing and have no other way to reach their
// settings. It must be filled before the first replaced call.
FakeCalls g_fake;

// Behaves like a failing system call: the reason goes into errno and the result is -1.
int Fail(int error)
{
    errno = error;
    return -1;
}

// Called as the file @p from is about to get the name @p to.
void Placing(const char *from, const char *to)
{
    struct stat info;
    if (g_fake.source != from && ::stat(from, &info) == 0) {
        ++g_fake.placed;
        const auto flushed = g_fake.flushed.find(info.st_ino);
        if (flushed == g_fake.flushed.end() || flushed->second != info.st_size)
            ++g_fake.placedUnflushed;
    }
    if (!g_fake.appears.isEmpty() && g_fake.appears == to) {
        g_fake.appears.clear();
        const int fd = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 && ::write(fd, "appeared", 8) == 8)
            ::close(fd);
    }
}

// Puts the fake calls of g_fake in place (with the errors and hooks @p fake asks for) until the
// returned guard goes.
[[nodiscard]] auto FakeSystemCalls(FakeCalls fake = {})
{
    ExportCalls &calls = ExportSystemCalls();
    g_fake = std::move(fake);
    g_fake.real = calls;
    calls.renameNoReplace = [](const char *from, const char *to) {
        Placing(from, to);
        return g_fake.renameError ? Fail(g_fake.renameError)
                                  : g_fake.real.renameNoReplace(from, to);
    };
    calls.link = [](const char *from, const char *to) {
        Placing(from, to);
        return g_fake.linkError ? Fail(g_fake.linkError) : g_fake.real.link(from, to);
    };
    calls.fchmod = [](int fd, mode_t mode) {
        return g_fake.chmodError ? Fail(g_fake.chmodError) : g_fake.real.fchmod(fd, mode);
    };
    calls.fsync = [](int fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0)
            g_fake.flushed[info.st_ino] = info.st_size;
        return g_fake.real.fsync(fd);
    };
    calls.unlink = [](const char *path) {
        return g_fake.unremovable == path ? Fail(EACCES) : g_fake.real.unlink(path);
    };
    return qScopeGuard([] { ExportSystemCalls() = g_fake.real; });
}

QString FindProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

bool Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool SameDevice(const QString &a, const QString &b)
{
    struct stat one, two;
    return ::stat(QFile::encodeName(a).constData(), &one) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &two) == 0 && one.st_dev == two.st_dev;
}

// A small FAT file system (names compared without case) mounted at a folder of its own, by the
// kernel where it knows FAT, else through FUSE; unmounted when it goes.
class FatMount
{
public:
    explicit FatMount(const QString &folder) : m_mount(folder + "/mnt")
    {
        const QString image = folder + "/fat.img";
        const QString mkfs = FindProgram("mkfs.vfat");
        QDir().mkpath(m_mount);
        if (mkfs.isEmpty()) {
            m_reason = "mkfs.vfat (dosfstools) is not installed";
            return;
        }
        if (!Run(mkfs, {"-C", image, "8192"})) {
            m_reason = "mkfs.vfat could not make an image";
            return;
        }
        const QString fusefat = FindProgram("fusefat");
        m_mounted =
            (::geteuid() == 0 && Run(FindProgram("mount"), {"-o", "loop", image, m_mount})) ||
            (!fusefat.isEmpty() && Run(fusefat, {"-o", "rw+", image, m_mount}));
        m_mounted = m_mounted && !SameDevice(m_mount, folder);
        if (!m_mounted)
            m_reason = "a FAT image can be mounted neither with a loop device (needs root and a "
                       "kernel with FAT) nor with fusefat";
    }
    ~FatMount()
    {
        if (m_mounted && !Run(FindProgram("umount"), {m_mount}))
            Run(FindProgram("fusermount"), {"-u", m_mount});
    }
    /** The mounted folder, empty when none could be mounted (reason() says why). */
    QString path() const { return m_mounted ? m_mount : QString(); }
    QString reason() const { return m_reason; }

private:
    QString m_mount, m_reason;
    bool m_mounted = false;
};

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
    void targetAppearingIsNotReplaced_data();
    void targetAppearingIsNotReplaced();
    void copyIsFlushedBeforeItIsNamed_data();
    void copyIsFlushedBeforeItIsNamed();
    void moveKeepsSourceItCannotRemove_data();
    void moveKeepsSourceItCannotRemove();
    void caseInsensitiveFileSystem();
    void missingDestination();
    void savedListBytes();
    void savedListRefusesLineBreaks();
    void unwritableListNamesTheFile();
    void listOnFullDiskSaysWhy_data();
    void listOnFullDiskSaysWhy();

private:
    QTemporaryDir m_dir;
    // Set anew by init(), so a path built from them is valid for the current row only.
    QString m_src, m_dst;
};

void TestFileExport::init()
{
    // A folder of each row's own, so rows never see each other's files.
    QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()));
    // The tag is null for a test without rows. With one, the row "two dots" works in a folder of
    // that name below the folder of its test function.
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
    QTest::addColumn<bool>("results");      ///< the files in the folder are results too
    QTest::addColumn<QString>("placedAs");  ///< empty: the copy kept its own name

    QTest::newRow("free") << "x.png" << QStringList{} << false << "";
    QTest::newRow("taken") << "x.png" << QStringList{"x.png"} << false << "x (2).png";
    QTest::newRow("next free") << "x.png" << QStringList{"x.png", "x (2).png"} << false
                               << "x (3).png";
    QTest::newRow("taken by another result")
        << "x.png" << QStringList{"x.png"} << true << "x (2).png";
    QTest::newRow("two dots") << "a.b.jpg" << QStringList{"a.b.jpg"} << false << "a.b (2).jpg";
    QTest::newRow("no extension") << "notes" << QStringList{"notes"} << false << "notes (2)";
    QTest::newRow("hidden file") << ".hidden" << QStringList{".hidden"} << false << ".hidden (2)";
    // Numbered names over 255 bytes are shortened before the extension, by whole characters.
    const QString longest = QString(251, u'n') + ".jpg";
    QTest::newRow("255 bytes") << longest << QStringList{longest} << false
                               << QString(247, u'n') + " (2).jpg";
    const QString wide = QString(83, u'\u65e5') + ".png"; // 253 bytes, 3 a character
    QTest::newRow("3-byte characters")
        << wide << QStringList{wide} << false << QString(82, u'\u65e5') + " (2).png";
    const QString longExtension = "a." + QString(250, u'e');
    QTest::newRow("extension too long to keep")
        << longExtension << QStringList{longExtension} << false << longExtension.left(251) + " (2)";
}

void TestFileExport::keepBothTakesTheNextFreeName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(bool, results);
    QFETCH(QString, placedAs);
    Write(m_src + u'/' + name, "new");
    QStringList others;
    for (const QString &other : taken) {
        others << m_dst + u'/' + other;
        Write(others.last(), "old");
    }
    const FileIds keep = results ? IdentifyFiles(others) : FileIds{};
    const ExportOutcome outcome =
        CopyIntoFolder(m_src + u'/' + name, m_dst, keep, NameClash::KeepBoth);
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
    // Where the file system tells case apart, so do the names (FAT: caseInsensitiveFileSystem).
    Write(m_src + "/a/Case.png", "a");
    Write(m_src + "/b/case.png", "b");
    if (!QFileInfo::exists(m_src + "/a/CASE.png"))
        QCOMPARE(ClashingFiles({m_src + "/a/Case.png", m_src + "/b/case.png"}, m_dst),
                 QStringList{});
    QCOMPARE(Entries(m_dst), QStringList{"y.png"});
}

void TestFileExport::copyReplacesAndKeepsTime()
{
    Write(m_src + "/a.jpg", "new picture", 1500000000);
    Write(m_dst + "/a.jpg", "old");
    const ExportOutcome outcome = CopyIntoFolder(m_src + "/a.jpg", m_dst, {}, NameClash::Replace);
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
    // The trailing slash spells the same folder differently, and the file must still be recognised
    // as already being there.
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
        // Permission bits do not stop root, so the copy would not meet the obstacle this row is
        // about.
        if (::geteuid() == 0)
            QSKIP("root writes into any folder; the row in /proc covers a folder no one can write");
        // Without the write bit no file can be created or renamed in the folder, but it can still
        // be entered and its files read.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Runs also when a check below returns early. Without the write bit back, the temporary folder
    // could not delete the file inside at the end.
    const auto writable = qScopeGuard([&] {
        if (readOnly)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    const QByteArray bytes = Read(file);
    struct stat before, after;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
    QCOMPARE(CopyIntoFolder(file, folder).failure, ExportFailure::None);
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
    // Equal bytes alone would prove nothing: a copy through a temporary file would have the same
    // content but a new inode.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(Read(file), bytes);
}

void TestFileExport::moveNeverReplaces()
{
    Write(m_src + "/a.jpg", "source");
    Write(m_dst + "/a.jpg", "already there");
    const ExportOutcome outcome = MoveIntoFolder(m_src + "/a.jpg", m_dst);
    // The refusal must carry a detail text and leave both files as they were. The second half
    // shows that another file still moves into the same folder afterwards.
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
    // A copy that may replace leaves the later one, one that may not the first; a move takes
    // the first and leaves the second.
    QCOMPARE(CopyIntoFolder(m_src + "/one/x.gif", m_dst).failure, ExportFailure::None);
    QCOMPARE(CopyIntoFolder(m_src + "/two/x.gif", m_dst).failure, ExportFailure::TargetExists);
    QCOMPARE(Read(m_dst + "/x.gif"), QByteArray("first"));
    QCOMPARE(CopyIntoFolder(m_src + "/two/x.gif", m_dst, {}, NameClash::Replace).failure,
             ExportFailure::None);
    QCOMPARE(Read(m_dst + "/x.gif"), QByteArray("second"));
    QVERIFY(QFile::remove(m_dst + "/x.gif"));
    QCOMPARE(MoveIntoFolder(m_src + "/one/x.gif", m_dst).failure, ExportFailure::None);
    QCOMPARE(MoveIntoFolder(m_src + "/two/x.gif", m_dst).failure, ExportFailure::TargetExists);
    QCOMPARE(Read(m_dst + "/x.gif"), QByteArray("first"));
    QCOMPARE(Read(m_src + "/two/x.gif"), QByteArray("second"));
}

// Both commands report the missing source and create nothing in the destination, neither an empty
// target nor a temporary file.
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
    const ExportOutcome outcome = CopyIntoFolder(m_src + "/big.tif", m_dst, {}, NameClash::Replace);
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
    // With an empty result only the source itself is in the list. That must not protect the file
    // in the destination, which is replaced as usual.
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
        CopyIntoFolder(m_src + "/IMG_0001.jpg", m_dst, IdentifyFiles(results), NameClash::Replace);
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
    // Only root can give a file away. For other users the file stays their own and the test still
    // checks that the bits are dropped.
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
    // After chown, which clears setuid and setgid.
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 06755), 0);
    struct stat source;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &source), 0);
    // Makes sure the source really carries setuid and setgid. If they had not been set, the copy
    // would lack them anyway and the test would show nothing.
    QCOMPARE(source.st_mode & 07777, mode_t(06755));
    QCOMPARE(CopyIntoFolder(file, m_dst).failure, ExportFailure::None);
    struct stat copy;
    QCOMPARE(::stat(QFile::encodeName(m_dst + "/tool.png").constData(), &copy), 0);
    // 06755 without the special bits 06000 leaves 0755, so the ordinary permissions are kept.
    QCOMPARE(copy.st_mode & 07777, mode_t(0755));
}

void TestFileExport::fileSystemWithoutLinksOrModes_data()
{
    QTest::addColumn<int>("renameError"); ///< errno of the no-replace rename, 0: supported
    QTest::addColumn<int>("linkError");   ///< errno of link(), 0: supported
    QTest::addColumn<int>("chmodError");  ///< errno of fchmod(), 0: supported
    // Both ways to place a file without replacing another one fail here, so the move needs a third
    // way that still refuses an existing target.
    QTest::newRow("FAT: no hard links") << EINVAL << EPERM << 0;
    QTest::newRow("FUSE FAT: no fchmod either") << ENOSYS << ENOSYS << ENOSYS;
    QTest::newRow("no mode bits, fchmod refused") << EINVAL << EPERM << EPERM;
    // The real rename runs here, so failing hard links must not matter, and the refused fchmod
    // must not make the command fail.
    QTest::newRow("no-replace rename only") << 0 << EPERM << ENOTSUP;
}

// Played through the system-call seam: move and copy complete without hard links or fchmod, and
// a move still never replaces a file, on one file system and across two.
void TestFileExport::fileSystemWithoutLinksOrModes()
{
    QFETCH(int, renameError);
    QFETCH(int, linkError);
    QFETCH(int, chmodError);
    FakeCalls fake;
    fake.renameError = renameError;
    fake.linkError = linkError;
    fake.chmodError = chmodError;
    const auto restore = FakeSystemCalls(fake);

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

void TestFileExport::targetAppearingIsNotReplaced_data()
{
    QTest::addColumn<bool>("move");
    QTest::addColumn<NameClash>("clash");
    QTest::addColumn<int>("renameError");  ///< errno of the no-replace rename, 0: supported
    QTest::addColumn<int>("linkError");    ///< errno of link(), 0: supported
    QTest::addColumn<QString>("placedAs"); ///< empty: skipped as TargetExists
    QTest::newRow("copy, no-replace rename") << false << NameClash::Skip << 0 << 0 << "";
    QTest::newRow("copy, hard link") << false << NameClash::Skip << EINVAL << 0 << "";
    QTest::newRow("copy, no links") << false << NameClash::Skip << EINVAL << EPERM << "";
    QTest::newRow("copy keeping both") << false << NameClash::KeepBoth << 0 << 0 << "x (2).png";
    QTest::newRow("copy keeping both, no links")
        << false << NameClash::KeepBoth << EINVAL << EPERM << "x (2).png";
    QTest::newRow("move") << true << NameClash::Skip << 0 << 0 << "";
    QTest::newRow("move, no links") << true << NameClash::Skip << EINVAL << EPERM << "";
}

// A file that appears under the target's name after the question (here: just before the file
// is placed) is never replaced: the result is skipped, or numbered under Keep Both.
void TestFileExport::targetAppearingIsNotReplaced()
{
    QFETCH(bool, move);
    QFETCH(NameClash, clash);
    QFETCH(int, renameError);
    QFETCH(int, linkError);
    QFETCH(QString, placedAs);
    Write(m_src + "/x.png", "result");
    FakeCalls fake;
    fake.renameError = renameError;
    fake.linkError = linkError;
    fake.appears = QFile::encodeName(m_dst + "/x.png");
    const auto restore = FakeSystemCalls(fake);
    const ExportOutcome outcome = move ? MoveIntoFolder(m_src + "/x.png", m_dst)
                                       : CopyIntoFolder(m_src + "/x.png", m_dst, {}, clash);
    QVERIFY(g_fake.appears.isEmpty());
    QCOMPARE(outcome.failure,
             placedAs.isEmpty() ? ExportFailure::TargetExists : ExportFailure::None);
    QCOMPARE(outcome.placedAs, placedAs);
    QCOMPARE(Read(m_dst + "/x.png"), QByteArray("appeared"));
    QCOMPARE(Read(m_src + "/x.png"), QByteArray("result"));
    QStringList left{"x.png"};
    if (!placedAs.isEmpty()) {
        QCOMPARE(Read(m_dst + u'/' + placedAs), QByteArray("result"));
        left.prepend(placedAs);
    }
    QCOMPARE(Entries(m_dst), left);
}

void TestFileExport::copyIsFlushedBeforeItIsNamed_data()
{
    QTest::addColumn<bool>("move"); ///< a move to another file system, else a copy
    QTest::addColumn<NameClash>("clash");
    QTest::addColumn<int>("renameError");
    QTest::newRow("copy") << false << NameClash::Skip << 0;
    QTest::newRow("copy keeping both") << false << NameClash::KeepBoth << 0;
    QTest::newRow("copy without the no-replace rename") << false << NameClash::Skip << EINVAL;
    QTest::newRow("move to another file system") << true << NameClash::Skip << 0;
}

// A power cut must not leave an empty or partial file under the final name: the copy is on
// disk, whole, before it gets that name.
void TestFileExport::copyIsFlushedBeforeItIsNamed()
{
    QFETCH(bool, move);
    QFETCH(NameClash, clash);
    QFETCH(int, renameError);
    const std::unique_ptr<QTemporaryDir> far = move ? FarFolder(m_src) : nullptr;
    if (move && !far)
        QSKIP(kNoOtherFileSystem);
    const QString destination = far ? far->path() : m_dst;
    QVERIFY(QFileInfo(destination).isDir());
    Write(m_src + "/x.png", QByteArray(100000, 'x'));
    FakeCalls fake;
    fake.renameError = renameError;
    fake.source = QFile::encodeName(m_src + "/x.png");
    const auto restore = FakeSystemCalls(fake);
    const ExportOutcome outcome = move ? MoveIntoFolder(m_src + "/x.png", destination)
                                       : CopyIntoFolder(m_src + "/x.png", destination, {}, clash);
    QCOMPARE(outcome.failure, ExportFailure::None);
    QCOMPARE(Read(destination + "/x.png"), QByteArray(100000, 'x'));
    QVERIFY(g_fake.placed > 0);
    QCOMPARE(g_fake.placedUnflushed, 0);
}

void TestFileExport::moveKeepsSourceItCannotRemove_data()
{
    QTest::addColumn<bool>("otherFileSystem"); ///< else the same one, without the no-replace rename
    QTest::newRow("same file system, hard link") << false;
    QTest::newRow("another file system") << true;
}

// A move whose source cannot be removed leaves the file where it was and nothing at the target.
void TestFileExport::moveKeepsSourceItCannotRemove()
{
    QFETCH(bool, otherFileSystem);
    const std::unique_ptr<QTemporaryDir> far = otherFileSystem ? FarFolder(m_src) : nullptr;
    if (otherFileSystem && !far)
        QSKIP(kNoOtherFileSystem);
    const QString destination = far ? far->path() : m_dst;
    QVERIFY(QFileInfo(destination).isDir());
    Write(m_src + "/x.png", "stays");
    FakeCalls fake;
    fake.renameError = otherFileSystem ? 0 : EINVAL;
    fake.unremovable = QFile::encodeName(m_src + "/x.png");
    const auto restore = FakeSystemCalls(fake);
    const ExportOutcome outcome = MoveIntoFolder(m_src + "/x.png", destination);
    QCOMPARE(outcome.failure, ExportFailure::PermissionDenied);
    QCOMPARE(Read(m_src + "/x.png"), QByteArray("stays"));
    QCOMPARE(Entries(destination), QStringList{});
}

// Results a/IMG_0001.JPG and b/img_0001.jpg are one name on FAT: the second is asked about,
// and placing it never replaces the first.
void TestFileExport::caseInsensitiveFileSystem()
{
    const FatMount fat(QFileInfo(m_dst).path());
    if (fat.path().isEmpty())
        QSKIP(qPrintable(fat.reason()));
    const QString dst = fat.path();
    const QString a = m_src + "/a/IMG_0001.JPG", b = m_src + "/b/img_0001.jpg";
    Write(a, "a");
    Write(b, "b");
    QCOMPARE(ClashingFiles({a, b}, dst), QStringList{b});
    QCOMPARE(CopyIntoFolder(a, dst).failure, ExportFailure::None);
    QCOMPARE(ClashingFiles({b}, dst), QStringList{b});
    QCOMPARE(CopyIntoFolder(b, dst).failure, ExportFailure::TargetExists);
    QCOMPARE(MoveIntoFolder(b, dst).failure, ExportFailure::TargetExists);
    const ExportOutcome kept = CopyIntoFolder(b, dst, {}, NameClash::KeepBoth);
    QCOMPARE(kept.failure, ExportFailure::None);
    QCOMPARE(kept.placedAs, "img_0001 (2).jpg");
    QCOMPARE(Read(dst + "/IMG_0001.JPG"), QByteArray("a"));
    QCOMPARE(Read(dst + "/img_0001 (2).jpg"), QByteArray("b"));
    QCOMPARE(Read(b), QByteArray("b"));
    QCOMPARE(Entries(dst), (QStringList{"IMG_0001.JPG", "img_0001 (2).jpg"}));
}

// Neither command creates a missing destination folder. Both report it, and after the failed move
// the source is still in place.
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
    // An empty list is a success and gives an empty file. If none had been made, Read() would
    // return its marker text.
    QVERIFY(WriteResultListFile(list, {}));
    QCOMPARE(Read(list), QByteArray());
    // The single byte \xe9 is not valid UTF-8 at this place. Decoding the name and writing it to
    // the list must give back the same byte, or the entry would no longer name the file.
    const QByteArray legacy = QFile::encodeName(m_src) + "/caf\xe9.jpg";
    const QStringList files{m_src + "/a b.jpg", DecodeFileName(legacy),
                            m_src + QStringLiteral("/\u65e5\u672c.png")};
    QVERIFY(WriteResultListFile(list, files));
    // Compared as raw bytes: names are written in the encoding of file names, and \r\n ends each
    // line, the last one included.
    QCOMPARE(Read(list), QFile::encodeName(m_src) + "/a b.jpg\r\n" + legacy + "\r\n" +
                             QFile::encodeName(m_src) + "/\xe6\x97\xa5\xe6\x9c\xac.png\r\n");
}

// A name holding a line break would read back as other paths: it is left out and named.
void TestFileExport::savedListRefusesLineBreaks()
{
    const QString list = m_dst + "/list.txt";
    // The first bad name would read back as two entries, x.png and /etc/passwd. A lone \r and a
    // lone \n are refused as well, because a reader may take either as a line end.
    const QStringList files{m_src + "/a.jpg", m_src + "/x.png\r\n/etc/passwd", m_src + "/cr\r.png",
                            m_src + "/lf\n.png", m_src + "/b.jpg"};
    QStringList refused;
    // Leaving names out is no failure: the call returns true and the good names are written. The
    // caller learns of the others only through the last argument, where they keep their order.
    QVERIFY(WriteResultListFile(list, files, nullptr, &refused));
    QCOMPARE(Read(list), QFile::encodeName(m_src + "/a.jpg\r\n" + m_src + "/b.jpg\r\n"));
    QCOMPARE(refused, files.mid(1, 3));
}

// Missing folders are not created for a list. The message has to contain the path, so the user can
// tell which file could not be written.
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
    // The two rows reach the write error in different ways and expect different reasons, which
    // shows that the message takes its text from the actual error.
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
