#include "deeptree.h"
#include "droppedpaths.h"
#include "fifowatchdog.h"
#include "filename.h"
#include "folderwalk.h"
#include "kernelfs.h"

#include <climits>
#include <fcntl.h>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quarrow;

namespace {

// Creates the files and folders (entries ending in "/") under @p root, given as raw bytes.
void makeTree(const QString &root, const QList<QByteArray> &entries)
{
    for (const QByteArray &e : entries) {
        const QByteArray path = EncodeFileName(root) + '/' + e;
        if (e.endsWith('/')) {
            QVERIFY2(::mkdir(path.constData(), 0755) == 0, path.constData());
        } else {
            const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
            QVERIFY2(fd >= 0, path.constData());
            ::close(fd);
        }
    }
}

void makeLink(const QString &target, const QString &link)
{
    QVERIFY2(::symlink(EncodeFileName(target).constData(), EncodeFileName(link).constData()) == 0,
             qPrintable(link));
}

// The walk's result with the root folder cut off, for readable comparisons.
QStringList relative(const QStringList &paths, const QString &root)
{
    QStringList out;
    for (const QString &p : paths)
        out << (p.startsWith(root + u'/') ? p.mid(root.size() + 1) : p);
    return out;
}

QStringList walk(const QString &folder, const QString &masks, bool subFolders,
                 const WalkControl &control = {})
{
    QStringList out;
    ScanFolder(folder, MaskList(masks), subFolders, out, control);
    return out;
}

// An open folder at the root of a mount of file system @p type, or -1 when none is reachable.
int openMountOf(const QString &type)
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : table.readAll().split('\n')) {
        // ID, parent ID, major:minor, root, mount point, ... " - " type source options
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        if (dash < 5 || dash + 1 >= fields.size() || fields[dash + 1] != type.toLatin1())
            continue;
        const int fd = ::open(fields[4].constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 &&
            QByteArray::number(major(info.st_dev)) + ':' + QByteArray::number(minor(info.st_dev)) ==
                fields[2])
            return fd; // not covered by a later mount
        ::close(fd);
    }
    return -1;
}

} // namespace

class TestFolderWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderAndDepth_data();
    void orderAndDepth();
    void trailingSeparatorNotDoubled();
    void treeWalkAlwaysDescends();
    void linksFollowedButNoFolderTwice();
    void linkLoopEnds();
    void danglingLinkAndSpecialFiles();
    void folderGoneMidWalkIsSkipped();
    void missingFolderAddsNothing();
    void namedFilesLeftOutByMaskAreListed();
    void namesKeptByteForByte();
    void deepTreeOnSmallStack();
    void kernelFileSystemsNotEntered_data();
    void kernelFileSystemsNotEntered();
    void kernelFileSystemNamedIsWalked();
    void linksOfKernelFileSystemsNotFollowed_data();
    void linksOfKernelFileSystemsNotFollowed();
    void kernelFileSystemTold_data();
    void kernelFileSystemTold();
    void cancelStopsWalk();
    void progressReportsFolderAndEntries();
    void activityBar_data();
    void activityBar();
};

void TestFolderWalk::orderAndDepth_data()
{
    QTest::addColumn<QList<QByteArray>>("tree");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<bool>("subFolders");
    QTest::addColumn<QStringList>("expected");

    const QList<QByteArray> tree{"b.jpg",         "A.jpg",   "c.JPG",        "_x.jpg",
                                 "note.txt",      "B/",      "B/z.jpg",      "a/",
                                 "a/y.jpg",       "a/deep/", "a/deep/w.jpg", ".hidden/",
                                 ".hidden/h.jpg", ".dot.jpg"};
    // Upper-cased order: "." < "A" < "A.JPG" < "B" < "_"; a sub-folder's files come where its
    // entry is met.
    QTest::newRow("sub-folders, case-insensitive order")
        << tree << "*.jpg" << true
        << QStringList{".dot.jpg", ".hidden/h.jpg", "a/deep/w.jpg", "a/y.jpg", "A.jpg",
                       "B/z.jpg",  "b.jpg",         "c.JPG",        "_x.jpg"};
    QTest::newRow("top folder only")
        << tree << "*.jpg" << false << QStringList{".dot.jpg", "A.jpg", "b.jpg", "c.JPG", "_x.jpg"};
    QTest::newRow("star-dot-star needs a dot")
        << QList<QByteArray>{"README", "x.y", "sub/", "sub/Makefile"} << "*.*" << true
        << QStringList{"x.y"};
    QTest::newRow("empty mask list adds nothing") << tree << "" << true << QStringList{};
    QTest::newRow("several masks")
        << QList<QByteArray>{"a.gif", "b.tif", "c.png", "d.TIFF"} << "*.tif;*.tiff;*.gif" << false
        << QStringList{"a.gif", "b.tif", "d.TIFF"};
    QTest::newRow("exact case breaks ties")
        << QList<QByteArray>{"a.jpg", "A.jpg", "B.JPG", "b.jpg"} << "*" << false
        << QStringList{"A.jpg", "a.jpg", "B.JPG", "b.jpg"};
    // A folder with names that are not ASCII is ordered by their text: upper-cased, "\u00c9"
    // comes after every ASCII character, "\u0131" (dotless i) goes with "I".
    QTest::newRow("names beyond ASCII")
        << QList<QByteArray>{"\xc3\xa9.jpg",
                             "E.jpg",
                             "f.jpg",
                             "_.jpg",
                             "\xc4\xb1"
                             "b.jpg",
                             "ia.jpg",
                             "sub/",
                             "sub/Z.jpg",
                             "sub/a.jpg"}
        << "*" << true
        << QStringList{"E.jpg",     "f.jpg",     "ia.jpg", QStringLiteral("\u0131b.jpg"),
                       "sub/a.jpg", "sub/Z.jpg", "_.jpg",  QStringLiteral("\u00e9.jpg")};
    QTest::newRow("blanks kept in names")
        << QList<QByteArray>{"my photo.jpg", "trail.jpg ", " lead.jpg", "dir two/",
                             "dir two/in.jpg"}
        << "*" << true << QStringList{" lead.jpg", "dir two/in.jpg", "my photo.jpg", "trail.jpg "};
}

void TestFolderWalk::orderAndDepth()
{
    QFETCH(QList<QByteArray>, tree);
    QFETCH(QString, masks);
    QFETCH(bool, subFolders);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    makeTree(dir.path(), tree);
    QCOMPARE(relative(walk(dir.path(), masks, subFolders), dir.path()), expected);
}

void TestFolderWalk::trailingSeparatorNotDoubled()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"one.jpg", "sub/", "sub/two.jpg"});
    const QStringList plain = walk(dir.path(), "*.jpg", true);
    QCOMPARE(walk(dir.path() + u'/', "*.jpg", true), plain);
    QCOMPARE(plain, (QStringList{dir.path() + "/one.jpg", dir.path() + "/sub/two.jpg"}));

    // Walking twice into one list appends everything twice.
    QStringList out;
    ScanFolder(dir.path(), MaskList(u"*.jpg"), true, out);
    ScanFolder(dir.path(), MaskList(u"*.jpg"), true, out);
    QCOMPARE(out, plain + plain);
}

void TestFolderWalk::treeWalkAlwaysDescends()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.png", "s/", "s/t/", "s/t/b.png", "s/c.gif"});
    QStringList out;
    QVERIFY(ScanFolderTree(dir.path(), MaskList(u"*.png"), out));
    QCOMPARE(relative(out, dir.path()), (QStringList{"a.png", "s/t/b.png"}));
}

void TestFolderWalk::linksFollowedButNoFolderTwice()
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    makeTree(dir.path(), {"real/", "real/r.jpg"});
    makeTree(outside.path(), {"o.jpg"});
    makeLink(dir.path() + "/real", dir.path() + "/l1");
    makeLink(dir.path() + "/real", dir.path() + "/l2");
    makeLink(outside.path(), dir.path() + "/ext");
    makeLink(dir.path() + "/real/r.jpg", dir.path() + "/file-link.jpg");
    // "real" is first met through "l1"; "l2" and "real" itself are the same folder.
    QCOMPARE(relative(walk(dir.path(), "*.jpg", true), dir.path()),
             (QStringList{"ext/o.jpg", "file-link.jpg", "l1/r.jpg"}));
}

void TestFolderWalk::linkLoopEnds()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a/", "a/b/", "a/b/x.jpg", "y.jpg"});
    makeLink(dir.path(), dir.path() + "/a/b/up");
    makeLink("..", dir.path() + "/a/parent");
    // Without the guard the walk would go round for ever: stop it once it has entered far
    // more folders than the tree holds, so the fault fails here instead of hanging.
    std::atomic<bool> cancel = false;
    int folders = 0;
    WalkControl control;
    control.cancel = &cancel;
    control.interval = std::chrono::milliseconds(0);
    control.progress = [&](const WalkProgress &) {
        if (++folders > 100)
            cancel = true;
    };
    QStringList out;
    QVERIFY2(ScanFolderTree(dir.path(), MaskList(u"*.jpg"), out, control),
             "the walk went round the link loop");
    QCOMPARE(relative(out, dir.path()), (QStringList{"a/b/x.jpg", "y.jpg"}));
}

void TestFolderWalk::danglingLinkAndSpecialFiles()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"ok.jpg"});
    makeLink(dir.path() + "/nowhere", dir.path() + "/broken.jpg");
    makeLink(dir.path() + "/nowhere/", dir.path() + "/gone-folder");
    const QByteArray fifo = QFile::encodeName(dir.path() + "/pipe.jpg");
    QCOMPARE(::mkfifo(fifo.constData(), 0644), 0);
    FifoWatchdog watchdog(fifo);
    // A pipe would block whoever opens it later; it is no image file.
    QCOMPARE(relative(walk(dir.path(), "*", true), dir.path()),
             (QStringList{"broken.jpg", "gone-folder", "ok.jpg"}));
    QVERIFY(!watchdog.opened());
}

void TestFolderWalk::folderGoneMidWalkIsSkipped()
{
    // Root may read any folder, so an unreadable folder is made by removing it after its
    // parent was listed and before it is entered.
    QTemporaryDir dir;
    makeTree(dir.path(), {"a/", "a/1.jpg", "b/", "b/2.jpg", "c/", "c/3.jpg"});
    WalkControl control;
    control.interval = std::chrono::milliseconds(0);
    control.progress = [&](const WalkProgress &p) {
        if (p.folder.endsWith("/a/"))
            QDir(dir.path() + "/b").removeRecursively();
    };
    QStringList out;
    QVERIFY(ScanFolder(dir.path(), MaskList(u"*.jpg"), true, out, control));
    QCOMPARE(relative(out, dir.path()), (QStringList{"a/1.jpg", "c/3.jpg"}));
}

void TestFolderWalk::missingFolderAddsNothing()
{
    QTemporaryDir dir;
    QStringList out{"kept"};
    QVERIFY(ScanFolder(dir.path() + "/missing", MaskList(u"*"), true, out));
    makeTree(dir.path(), {"plain.jpg"});
    QVERIFY(ScanFolderTree(dir.path() + "/plain.jpg", MaskList(u"*"), out));
    QCOMPARE(out, QStringList{"kept"});
}

void TestFolderWalk::namedFilesLeftOutByMaskAreListed()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.jpg", "notes.txt", "b.doc", "sub/", "sub/c.txt"});
    const QString d = dir.path() + u'/';
    const QStringList named{d + "a.jpg", d + "notes.txt", d + "sub", d + "missing.txt",
                            d + "b.doc"};
    // A folder's own files that the mask leaves out are not the user's naming, so not listed.
    QCOMPARE(FilesLeftOutByMask(named, MaskList(u"*.jpg")),
             (QStringList{d + "notes.txt", d + "b.doc"}));
    QCOMPARE(FilesLeftOutByMask(named, MaskList(u"*")), QStringList());
}

void TestFolderWalk::namesKeptByteForByte()
{
    QTemporaryDir dir;
    const QList<QByteArray> names{"caf\xe9.jpg", "\xff\xfe/", "\xff\xfe/in\x80.jpg",
                                  "caf\xc3\xa9.jpg"};
    makeTree(dir.path(), names);
    const QStringList out = walk(dir.path(), "*.jpg", true);
    QCOMPARE(out.size(), 3);
    for (const QString &path : out) {
        struct stat st;
        QVERIFY2(::stat(EncodeFileName(path).constData(), &st) == 0, qPrintable(path));
        QVERIFY(S_ISREG(st.st_mode));
    }
    QVERIFY(out.contains(dir.path() + QStringLiteral("/caf\u00e9.jpg")));

    // Qt cannot name these files; remove them by their bytes so the folder can go.
    const QByteArray root = QFile::encodeName(dir.path()) + '/';
    ::unlink(root + "caf\xe9.jpg");
    ::unlink(root + "\xff\xfe/in\x80.jpg");
    ::rmdir(root + "\xff\xfe");
}

// A tree deeper than the longest path the system takes, walked on a thread with a small
// stack: the walk's depth costs no stack, and the one folder whose path is too long to open
// is reported rather than dropped in silence.
void TestFolderWalk::deepTreeOnSmallStack()
{
    QTemporaryDir dir;
    const int depth = PATH_MAX / 3 + 50; // "dd/" per level
    const auto cleanup = qScopeGuard([&] { deeptree::removeChain(dir.path(), "dd"); });
    QVERIFY(deeptree::makeChain(dir.path(), "dd", depth, {1, 1000}));
    QStringList out;
    QStringList tooLong;
    WalkControl control;
    control.pathTooLong = [&tooLong](const QString &folder) { tooLong << folder; };
    bool finished = false;
    std::unique_ptr<QThread> thread(QThread::create(
        [&] { finished = ScanFolderTree(dir.path(), MaskList(u"*.jpg"), out, control); }));
    thread->setStackSize(512 * 1024);
    thread->start();
    QVERIFY(thread->wait());
    QVERIFY(finished);
    const QString deep = QStringLiteral("dd/").repeated(1000) + "f.jpg";
    // Sub-folder "dd" sorts before "f.jpg": the deep file comes first.
    QCOMPARE(relative(out, dir.path()), (QStringList{deep, "dd/f.jpg"}));
    QCOMPARE(tooLong.size(), 1);
    QVERIFY(EncodeFileName(tooLong.first()).size() >= PATH_MAX);
}

void TestFolderWalk::kernelFileSystemsNotEntered_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("proc") << "/proc/self/fdinfo";
    QTest::newRow("sysfs") << "/sys/kernel";
    QTest::newRow("devtmpfs") << "/dev";
    QTest::newRow("cgroup") << "/sys/fs/cgroup/cpu";
}

// Reached through a link inside the searched folder, a kernel file system is left out.
void TestFolderWalk::kernelFileSystemsNotEntered()
{
    QFETCH(QString, target);
    if (!QFileInfo(target).isDir())
        QSKIP("not mounted here");
    QTemporaryDir dir;
    makeTree(dir.path(), {"a.jpg"});
    makeLink(target, dir.path() + "/link");
    QCOMPARE(relative(walk(dir.path(), "*", true), dir.path()), QStringList{"a.jpg"});
}

void TestFolderWalk::kernelFileSystemNamedIsWalked()
{
    const QString folder = QStringLiteral("/proc/self/fdinfo");
    if (!QFileInfo(folder).isDir())
        QSKIP("no proc file system here");
    QVERIFY(!walk(folder, "*", true).isEmpty());
}

void TestFolderWalk::linksOfKernelFileSystemsNotFollowed_data()
{
    QTest::addColumn<QString>("folder");
    // Among the links: "cwd" and "root", to the test's working folder and the machine's root.
    QTest::newRow("proc") << "/proc/self";
    // Every entry a link into /sys/devices.
    QTest::newRow("sysfs") << "/sys/class/net";
}

// Walked itself, a kernel file system stays itself: no file is found through one of its links.
void TestFolderWalk::linksOfKernelFileSystemsNotFollowed()
{
    QFETCH(QString, folder);
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        QSKIP("not mounted here");
    QTemporaryDir working;
    makeTree(working.path(), {"a.jpg"});
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });

    std::atomic<bool> cancel = false;
    WalkControl control;
    control.cancel = &cancel;
    QStringList throughLinks;
    WalkFolder(
        EncodeFileName(root).toStdString(), MaskList(u"*"), true,
        [&](std::string_view path) {
            const QFileInfo file(DecodeFileName(path));
            if (QFileInfo(file.path()).canonicalFilePath() != file.path()) {
                throughLinks << file.filePath();
                cancel = true; // one is enough, and the machine is large
            }
        },
        control);
    QCOMPARE(throughLinks, QStringList());
}

void TestFolderWalk::kernelFileSystemTold_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("kernel");
    QTest::newRow("devtmpfs") << "devtmpfs" << true;
    QTest::newRow("tmpfs, with the same magic number") << "tmpfs" << false;
    QTest::newRow("proc") << "proc" << true;
}

// Told on the root of a real mount of each type (the "/dev" row above holds no regular file
// that would show a devtmpfs walked into).
void TestFolderWalk::kernelFileSystemTold()
{
    QFETCH(QString, type);
    QFETCH(bool, kernel);
    const int fd = openMountOf(type);
    if (fd < 0)
        QSKIP(qPrintable("no " + type + " mounted here"));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info;
    QCOMPARE(::fstat(fd, &info), 0);
    QCOMPARE(IsKernelFileSystem(fd, info.st_dev), kernel);
}

void TestFolderWalk::cancelStopsWalk()
{
    QTemporaryDir dir;
    QList<QByteArray> tree;
    for (int i = 0; i < 50; ++i)
        tree << QByteArray("d") + QByteArray::number(i) + "/"
             << QByteArray("d") + QByteArray::number(i) + "/f.jpg";
    makeTree(dir.path(), tree);

    std::atomic<bool> cancel = false;
    WalkControl control;
    control.cancel = &cancel;
    control.interval = std::chrono::milliseconds(0);
    control.progress = [&](const WalkProgress &p) {
        if (p.folder.endsWith("/d1/"))
            cancel = true;
    };
    QStringList out;
    QVERIFY(!ScanFolderTree(dir.path(), MaskList(u"*.jpg"), out, control));
    QVERIFY2(out.size() < 5, qPrintable(out.join(u',')));
}

void TestFolderWalk::progressReportsFolderAndEntries()
{
    QTemporaryDir dir;
    makeTree(dir.path(), {"s/", "s/a.jpg", "t/"});
    QStringList folders;
    std::uint64_t lastCount = 0;
    WalkControl control;
    control.interval = std::chrono::milliseconds(0);
    control.progress = [&](const WalkProgress &p) {
        if (folders.isEmpty() || folders.last() != p.folder)
            folders << p.folder;
        QVERIFY(p.folderEntries >= lastCount);
        lastCount = p.folderEntries;
    };
    walk(dir.path(), "*", true, control);
    QCOMPARE(relative(folders, dir.path()), (QStringList{"", "s/", "", "t/", ""}));
    // ".", ".." of each of the three folders, plus the entries "s" and "t".
    QCOMPARE(lastCount, 8u);
}

void TestFolderWalk::activityBar_data()
{
    QTest::addColumn<quint64>("entries");
    QTest::addColumn<int>("position");
    QTest::newRow("start") << quint64(0) << 0;
    QTest::newRow("one") << quint64(1) << 1;
    QTest::newRow("last before wrap") << quint64(99) << 99;
    QTest::newRow("wraps to one") << quint64(100) << 1;
    QTest::newRow("second round top") << quint64(198) << 99;
    QTest::newRow("second wrap") << quint64(199) << 1;
}

void TestFolderWalk::activityBar()
{
    QFETCH(quint64, entries);
    QFETCH(int, position);
    QCOMPARE(ActivityBarPosition(entries), position);
}

QTEST_GUILESS_MAIN(TestFolderWalk)
#include "tst_folderwalk.moc"
