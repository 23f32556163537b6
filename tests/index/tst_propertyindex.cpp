/*
 * Checks a SQLite index of image properties by asking it for files whose true width is known. The
 * usual path is a first read that stores a record, a direct SQL change of the stored width to 77,
 * and a second read: 77 means the index answered, the real width means the file was read again.
 * Each test starts from an empty folder and a clock a minute ahead, both set by init(). SQL may
 * only be run on the records after a first read has created the database. Further tests damage,
 * lock or block the database and expect the right answer all the same.
 */
#include "propertyindex.h"
#include "readthrough.h"
#include "testimage.h"

#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarrow;
using namespace quarrow::index;

namespace {

constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Uses the same unit and epoch as fileNs(), so the two can be subtracted from each other.
std::int64_t wallNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

/** A clock a test sets; by default a minute ahead, so every file made now counts as settled. */
struct TestClock
{
    // Shared, so that a change of the offset also reaches clocks already handed to an index. A
    // copy of a TestClock shares it too.
    std::shared_ptr<std::int64_t> offset = std::make_shared<std::int64_t>(60 * kNsPerSecond);
    PropertyIndex::Clock clock() const
    {
        // The lambda holds its own reference to the offset and so stays valid after the TestClock
        // is gone.
        return [offset = offset] { return wallNs() + *offset; };
    }
};

/** Runs @p sql on the database @p file through a connection of its own. */
void execSql(const QString &file, const QString &sql)
{
    // A failed check returns from this helper only; the calling test runs on to its next line,
    // though it is already marked as failed.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free() releases it, and the result is checked last, so
    // that a failing statement still closes the connection.
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

std::int64_t fileNs(const timespec &t)
{
    return std::int64_t(t.tv_sec) * kNsPerSecond + t.tv_nsec;
}

/** Puts the modification time of @p path back to @p ns. */
void setModified(const QString &path, std::int64_t ns)
{
    // UTIME_OMIT leaves the access time alone. The nanoseconds are split, so 1'500'000'000 becomes
    // 1 s and 500'000'000 ns; ns must not be negative, as utimensat rejects a negative remainder.
    // The call itself moves the file's change time to now, which cannot be put back this way.
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(ns / kNsPerSecond), long(ns % kNsPerSecond)}};
    QCOMPARE(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

std::int64_t modifiedNs(const QString &path)
{
    struct stat st;
    stat(QFile::encodeName(path).constData(), &st);
    return fileNs(st.st_mtim);
}

} // namespace

class TestPropertyIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and, for those with data, before each row.
    void init();
    void freshAnswersAreRemembered();
    void anyChangedValidatorMeansAFreshRead_data();
    void anyChangedValidatorMeansAFreshRead();
    void storedValuesAreCheckedLikeInput_data();
    void storedValuesAreCheckedLikeInput();
    void recentlyModifiedFilesAreNotRemembered_data();
    void recentlyModifiedFilesAreNotRemembered();
    void answersThatDependOnTheReaderAreNotRemembered();
    void damagedDatabaseIsSetAside();
    void lockedDatabaseCostsNoAnswer();
    void missingFolderCostsNoAnswer();
    void oldAndSurplusRecordsAreDropped();

private:
    /** Reads @p path through a fresh index on the database; the answer's width. */
    int widthThroughIndex(const QString &path);
    /** Sets the width remembered for @p path, so an answer from the index shows. */
    void plantWidth(const QString &path, int width);

    // Replacing the pointer deletes the previous test's folder with everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Lies in a subfolder that init() does not create; most tests leave that to the index.
    QString db_;
    TestClock clock_;
};

void TestPropertyIndex::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    db_ = dir_->filePath("cache/properties.sqlite");
    // Makes a new shared offset, so a clock changed by one test does not reach the next.
    clock_ = {};
}

int TestPropertyIndex::widthThroughIndex(const QString &path)
{
    // The index lives only for this call. Callers count on its record being in the database once
    // it returns, since they then change it through another connection.
    PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock());
    const std::optional<ImageFile> file =
        ReadThroughIndex(index, QFile::encodeName(path).toStdString());
    // A fault is only reported, not failed on, because the width returned must be right even then.
    if (index.fault() != Fault::None)
        qWarning("index fault: %s", index.faultText().c_str());
    // Gives -1 for no file at all, as distinct from 0 for a file whose size could not be read.
    return file ? file->properties.width : -1;
}

void TestPropertyIndex::plantWidth(const QString &path, int width)
{
    // The cast is needed because SQLite never finds a text equal to a blob, even with the same
    // bytes. A name that matches no record changes nothing and raises no error.
    execSql(db_, QStringLiteral("UPDATE files SET width = %1 WHERE name = CAST('%2' AS BLOB)")
                     .arg(width)
                     .arg(QFileInfo(path).fileName()));
}

void TestPropertyIndex::freshAnswersAreRemembered()
{
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    QCOMPARE(widthThroughIndex(png), 40);
    // No picture here is 77 wide, so this width can only come from the record.
    plantWidth(png, 77);
    QCOMPARE(widthThroughIndex(png), 77);

    // The record holds every field a fresh read gives, status included.
    PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock());
    // Puts the true width back, so that the whole set of properties can be compared with a fresh
    // read.
    execSql(db_, "UPDATE files SET width = 40");
    const std::optional<ImageFile> remembered =
        ReadThroughIndex(index, QFile::encodeName(png).toStdString());
    const std::optional<ImageFile> fresh = ReadImageFile(QFile::encodeName(png).toStdString());
    QVERIFY(remembered && fresh);
    QCOMPARE(remembered->properties, fresh->properties);
    QCOMPARE(remembered->size, fresh->size);
    QCOMPARE(remembered->modified, fresh->modified);
    QCOMPARE(index.fault(), Fault::None);
}

void TestPropertyIndex::anyChangedValidatorMeansAFreshRead_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rewritten, same size, old time put back") << "rewrite";
    QTest::newRow("only the modification time") << "touch";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("replaced by another file") << "replace";
    QTest::newRow("remembered by an older reader") << "reader";
}

void TestPropertyIndex::anyChangedValidatorMeansAFreshRead()
{
    QFETCH(QString, change);
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    QCOMPARE(widthThroughIndex(png), 40);
    plantWidth(png, 77);
    // Taken before the change, so that the cases below can restore it and leave something else as
    // the only difference.
    const std::int64_t modified = modifiedNs(png);
    int expected = 40;
    if (change == "rewrite") {
        // Same file, bytes, size and modification time afterwards; what still differs is the
        // change time, which the system sets on writing.
        QFile file(png);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray bytes = file.readAll();
        file.seek(0);
        file.write(bytes);
        file.close();
        setModified(png, modified);
    } else if (change == "touch") {
        setModified(png, modified - kNsPerSecond);
    } else if (change == "truncate") {
        // A PNG has 8 bytes of signature, 4 of chunk length, 4 of chunk type and 4 of width before
        // the height. Cut at 20 bytes it ends just before the height, so a fresh read gives no
        // size.
        QVERIFY(QFile::resize(png, 20));
        setModified(png, modified);
        expected = 0;
    } else if (change == "replace") {
        // The new file has the same dimensions and modification time, but it is another file under
        // the old name.
        const QString other = WriteTestImage(dir_->filePath("b.png"), 40, 30);
        setModified(other, modified);
        QVERIFY(::rename(QFile::encodeName(other).constData(),
                         QFile::encodeName(png).constData()) == 0);
    } else {
        execSql(db_, QStringLiteral("UPDATE files SET reader = %1").arg(kReaderVersion - 1));
    }
    QCOMPARE(widthThroughIndex(png), expected);
}

void TestPropertyIndex::storedValuesAreCheckedLikeInput_data()
{
    // Each row is an assignment that is pasted into an UPDATE statement.
    QTest::addColumn<QString>("set");
    QTest::newRow("unknown format") << "format = 'NOT-A-FORMAT'";
    QTest::newRow("format as a number") << "format = 7";
    QTest::newRow("negative width") << "width = -5";
    QTest::newRow("text for a height") << "height = 'tall'";
    QTest::newRow("reason out of range") << "unreadable = 99";
    QTest::newRow("valid without a size") << "width = 0";
    QTest::newRow("orientation out of range") << "orientation = 9";
    QTest::newRow("size as a real") << "size = size + 0.5";
}

void TestPropertyIndex::storedValuesAreCheckedLikeInput()
{
    QFETCH(QString, set);
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    QCOMPARE(widthThroughIndex(png), 40);
    // Where a row sets the width too, SQLite takes the rightmost assignment, so "width = 77, width
    // = -5" stores -5. In the other rows 77 would appear if the damaged record were believed.
    execSql(db_, "UPDATE files SET width = 77, " + set);
    QCOMPARE(widthThroughIndex(png), 40);
}

void TestPropertyIndex::recentlyModifiedFilesAreNotRemembered_data()
{
    QTest::addColumn<std::int64_t>("sinceChange"); // of the clock, after the file was written
    QTest::addColumn<bool>("remembered");
    // The rows lie on both sides of two seconds. The factor comes before the division, so 19 *
    // kNsPerSecond / 10 is exactly 1'900'000'000.
    QTest::newRow("at once") << std::int64_t(0) << false;
    QTest::newRow("1.9 s later") << 19 * kNsPerSecond / 10 << false;
    QTest::newRow("2.1 s later") << 21 * kNsPerSecond / 10 << true;
}

void TestPropertyIndex::recentlyModifiedFilesAreNotRemembered()
{
    QFETCH(std::int64_t, sinceChange);
    QFETCH(bool, remembered);
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    // The change time is the later of the two times, as nothing can set it back.
    struct stat st;
    // The offset is chosen so that the clock reads change time plus sinceChange. Time passing
    // before the index asks is added to that, and the 1.9 s row has only a tenth of a second to
    // spare.
    QCOMPARE(stat(QFile::encodeName(png).constData(), &st), 0);
    *clock_.offset = fileNs(st.st_ctim) + sinceChange - wallNs();
    QCOMPARE(widthThroughIndex(png), 40);
    *clock_.offset = 60 * kNsPerSecond;
    // When nothing was remembered, this update matches no record, and the settled clock then lets
    // the second read go to the file for 40.
    plantWidth(png, 77);
    QCOMPARE(widthThroughIndex(png), remembered ? 77 : 40);
}

void TestPropertyIndex::answersThatDependOnTheReaderAreNotRemembered()
{
    // File permissions do not stop root from reading, so the unreadable case could not be set up.
    if (geteuid() == 0)
        QSKIP("root reads every file");
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    QVERIFY(QFile::setPermissions(png, QFileDevice::WriteOwner));
    // An unreadable file still counts as a file, hence 0 and not -1.
    QCOMPARE(widthThroughIndex(png), 0);
    QVERIFY(QFile::setPermissions(png, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(widthThroughIndex(png), 40);
}

void TestPropertyIndex::damagedDatabaseIsSetAside()
{
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    // The index has not run yet, so the folder has to be made here.
    QDir().mkpath(QFileInfo(db_).path());
    QFile garbage(db_);
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    // A SQLite file begins with a fixed header text; this one has only the letter x and cannot be
    // taken for a database.
    garbage.write(QByteArray(8192, 'x'));
    garbage.close();
    {
        // The block ends the index before the folder is looked at.
        PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock());
        const std::optional<ImageFile> file =
            ReadThroughIndex(index, QFile::encodeName(png).toStdString());
        QVERIFY(file);
        QCOMPARE(file->properties.width, 40);
        QCOMPARE(index.fault(), Fault::Corrupt);
        QVERIFY(!index.faultText().empty());
    }
    QVERIFY(QFile::exists(db_ + ".corrupt"));
    // The damaged file is moved, not copied, so the next index starts with a new database that
    // remembers again.
    QVERIFY(!QFile::exists(db_));
    QCOMPARE(widthThroughIndex(png), 40);
    plantWidth(png, 77);
    QCOMPARE(widthThroughIndex(png), 77);
}

void TestPropertyIndex::lockedDatabaseCostsNoAnswer()
{
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    const QString other = WriteTestImage(dir_->filePath("b.png"), 50, 30);
    QCOMPARE(widthThroughIndex(png), 40);
    plantWidth(png, 77);

    // Another connection that keeps the file to itself: no other may even read.
    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db_).constData(), &holder), SQLITE_OK);
    QCOMPARE(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    {
        PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock());
        // The picture a.png must give its real 40 here, as the planted 77 cannot be read while the
        // lock is held. Asking three times shows that later answers do not suffer from the first
        // refusal.
        for (const QString &path : {png, other, png}) {
            const std::optional<ImageFile> file =
                ReadThroughIndex(index, QFile::encodeName(path).toStdString());
            QVERIFY(file);
            QCOMPARE(file->properties.width, path == png ? 40 : 50);
        }
        QCOMPARE(index.fault(), Fault::Busy);
    }
    // In exclusive locking mode the commit alone keeps the lock; closing the connection releases
    // it.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    QVERIFY(QFile::exists(db_));
    // The planted width survived, so a busy database was neither set aside nor emptied.
    QCOMPARE(widthThroughIndex(png), 77);
}

void TestPropertyIndex::missingFolderCostsNoAnswer()
{
    const QString png = WriteTestImage(dir_->filePath("a.png"), 40, 30);
    // A plain file where the database's folder would be.
    QFile blocker(dir_->filePath("cache"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock());
    const std::optional<ImageFile> file =
        ReadThroughIndex(index, QFile::encodeName(png).toStdString());
    QVERIFY(file);
    QCOMPARE(file->properties.width, 40);
    // Only the presence of a fault is checked, not its kind.
    QVERIFY(index.fault() != Fault::None);
}

void TestPropertyIndex::oldAndSurplusRecordsAreDropped()
{
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << WriteTestImage(dir_->filePath(QStringLiteral("%1.png").arg(i)), 40 + i, 30);
    // Each call opens one index for all five files and closes it on return, before the records are
    // changed by SQL.
    const auto readAll = [&](IndexLimits limits) {
        PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock(), limits);
        for (const QString &path : files)
            ReadThroughIndex(index, QFile::encodeName(path).toStdString());
    };
    readAll({});
    // 0.png met 100 days ago, 1.png 60 days ago, 2.png 30 days ago, the others today.
    execSql(db_, "UPDATE files SET seen = seen - 100 WHERE name = CAST('0.png' AS BLOB);"
                 "UPDATE files SET seen = seen - 60 WHERE name = CAST('1.png' AS BLOB);"
                 "UPDATE files SET seen = seen - 30 WHERE name = CAST('2.png' AS BLOB);"
                 "DELETE FROM meta");
    {
        // Pruning happens as an index opens, before this search's records are written.
        PropertyIndex index(QFile::encodeName(db_).toStdString(), clock_.clock(),
                            {.keepDays = 90, .maxRecords = 3});
        // Of five records, 0.png is over 90 days old and goes first. Four remain, one more than
        // maxRecords, so the longest unseen, 1.png, goes as well. Reading 4.png adds no name, as
        // it already has a record.
        ReadThroughIndex(index, QFile::encodeName(files[4]).toStdString());
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(db_).constData(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM files ORDER BY name", -1, &stmt, nullptr);
    QStringList left;
    // The names are blobs without a closing zero, so their length has to be passed along.
    while (sqlite3_step(stmt) == SQLITE_ROW)
        left << QString::fromUtf8(static_cast<const char *>(sqlite3_column_blob(stmt, 0)),
                                  sqlite3_column_bytes(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    QCOMPARE(left, QStringList({"2.png", "3.png", "4.png"}));
}

QTEST_GUILESS_MAIN(TestPropertyIndex)
#include "tst_propertyindex.moc"
