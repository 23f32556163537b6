#include "fileexport.h"
#include "filename.h"

#include <csignal>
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

// Everything in @p folder, hidden files included: a temporary file left behind shows here.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class TestFileExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copyReplacesAndKeepsTime();
    void resultAlreadyInDestination();
    void copyOntoItselfLeavesTheFile_data();
    void copyOntoItselfLeavesTheFile();
    void moveNeverReplaces();
    void sameNameTwice();
    void sourceGone();
    void moveAcrossFileSystems();
    void fullDiskLeavesOldTargetWhole();
    void savedListBytes();
    void unwritableListNamesTheFile();

private:
    QTemporaryDir m_dir;
    QString m_src, m_dst;
};

void TestFileExport::init()
{
    m_src = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + "/src");
    m_dst = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + "/dst");
    QVERIFY(QDir().mkpath(m_src));
    QVERIFY(QDir().mkpath(m_dst));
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
    // /dev/shm is a tmpfs of its own on Linux; skip where it shares a device with the test folder.
    struct stat shm, here;
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_src).constData(), &here) != 0 ||
        shm.st_dev == here.st_dev || ::access("/dev/shm", W_OK) != 0)
        QSKIP("no second writable file system at /dev/shm");
    QTemporaryDir other(QStringLiteral("/dev/shm/quarrow-export-XXXXXX"));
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

void TestFileExport::unwritableListNamesTheFile()
{
    const QString list = m_dst + "/no/such/folder/list.txt";
    QString error;
    QVERIFY(!WriteResultListFile(list, {"x"}, &error));
    QVERIFY2(error.contains(list), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestFileExport)
#include "tst_fileexport.moc"
