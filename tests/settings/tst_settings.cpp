/*
 * Checks how the settings record is read from registry-export text files and written back to them.
 * A test writes file bytes built by the helpers to the place the settings code reports, loads
 * them, compares the record, saves it and often loads it again. The locations come from
 * environment variables that init points into a new temporary folder before each test row, so no
 * row sees the files of another. Some tests compare the saved bytes as well, because the form of a
 * value matters as much as its meaning. The pipe and file size tests need POSIX calls.
 */
#include "fileregistrystore.h"
#include "regfile.h"
#include "settings.h"
#include "settingslocations.h"
#include "settingstable.h"

#include <climits>
#include <csignal>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <type_traits>
#include <variant>

using namespace quarrow;

namespace {

const QByteArray kHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
const QByteArray kOptionsKey = "[HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow\\Options]\r\n";

/** A per-user file holding @p valueLines in the Options key. */
QByteArray optionsFile(const QByteArray &valueLines)
{
    return kHeader + kOptionsKey + valueLines;
}

/** A machine-wide file holding @p valueLines in the Options key. */
QByteArray machineFile(const QByteArray &valueLines)
{
    return kHeader + "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Quarrow\\Options]\r\n" + valueLines;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing file reads as empty bytes, which machineLanguage relies on when no machine file was
// written.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** The folder fields of @p settings all set to @p folder. */
void setFolders(AppSettings &settings, const QString &folder)
{
    settings.AddFolderPath = folder;
    settings.AddFilePath = folder;
    settings.CopyFolder = folder;
}

/** What a first run gives: the record's defaults with the home folder (no pictures) filled in. */
AppSettings firstRunSettings()
{
    // The home folder is taken from HOME at each call, so the result fits the folder that init has
    // just set. The slash at the end matches the form in which the load gives folders.
    AppSettings settings;
    setFolders(settings, QDir::homePath() + u'/');
    return settings;
}

AppSettings loaded()
{
    AppSettings settings;
    settings.WindowWidth = -12345; // must be overwritten by the load
    LoadSettings(settings);
    return settings;
}

// Finds the field through the settings table, ignoring case because stored names may differ in it.
// The table holds a member pointer per setting, and visiting it wraps the bool, int or text in a
// QVariant. An unknown name gives an invalid QVariant, which equals no expected value.
QVariant fieldValue(const AppSettings &settings, const QString &name)
{
    for (const SettingRow &row : kSettingRows) {
        if (name.compare(QLatin1String(row.name), Qt::CaseInsensitive) != 0)
            continue;
        return std::visit([&](auto field) { return QVariant::fromValue(settings.*field); },
                          row.field);
    }
    return {};
}

/** The line of the saved per-user file that holds @p name. */
QByteArray savedLine(const QString &name)
{
    // The closing quote and equals sign keep a name from matching a longer one that starts with
    // it. The comparison minds case, so it also shows that a name keeps the spelling it had in the
    // file. Lines are cut at LF, so a CR left in the file would show up in the result.
    const QByteArray prefix = '"' + name.toUtf8() + "\"=";
    for (const QByteArray &line : readFile(UserSettingsFilePath()).split('\n')) {
        if (line.startsWith(prefix))
            return line;
    }
    return {};
}

QByteArray utf16WithMark(const QByteArray &utf8)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(QString::fromUtf8(utf8));
}

// No mark is written, so a reader has only the pattern of zero bytes to go by: the W that opens
// the header is 57 00 in little endian and 00 57 in big endian.
QByteArray utf16WithoutMark(QStringConverter::Encoding encoding, const QByteArray &utf8)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(QString::fromUtf8(utf8));
}

/** @p count value lines "V0" to "V<count - 1>", each a dword. */
QByteArray fillerValues(int count)
{
    // A count of 3 gives V0, V1 and V2. Names within a call are distinct, so each adds one entry,
    // while a second call repeats the same names.
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "\"V" + QByteArray::number(i) + "\"=dword:00000001\r\n";
    return lines;
}

/** @p count keys below the Options key, each without values. */
QByteArray fillerKeys(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += "[HKEY_CURRENT_USER\\Software\\K" + QByteArray::number(i) + "]\r\n";
    return lines;
}

/** A binary value named "Blob" of @p size bytes. */
QByteArray blobValue(int size)
{
    // All bytes but the last carry a comma, so a size of 3 gives 00,00,00. The size must be at
    // least 1, since the last byte is written in any case.
    return "\"Blob\"=hex:" + QByteArray("00,").repeated(size - 1) + "00\r\n";
}

} // namespace

// Qt Test runs init before each row of a test, and a slot ending in _data supplies the rows for
// the slot of the same name without that ending.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void firstRunGivesDefaults();
    void folderDefaults_data();
    void folderDefaults();
    void newFileLayout();
    void typeRules_data();
    void typeRules();
    void machineLanguage_data();
    void machineLanguage();
    void damagedFile_data();
    void damagedFile();
    void unusableLocation_data();
    void unusableLocation();
    void sizeLimits_data();
    void sizeLimits();
    void roundTrip_data();
    void roundTrip();
    void unknownValuesKept();
    void failedWriteKeepsOldFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("home"))));
    qputenv("HOME", m_dir->filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", m_dir->filePath(QStringLiteral("user")).toUtf8());
    // Two machine-wide folders in order of precedence, joined by a colon; machineLanguage checks
    // that the first one is used.
    qputenv("XDG_CONFIG_DIRS", (m_dir->filePath(QStringLiteral("machine")) + u':' +
                                m_dir->filePath(QStringLiteral("second")))
                                   .toUtf8());
}

void TestSettings::firstRunGivesDefaults()
{
    const AppSettings settings = loaded();
    QCOMPARE(settings, firstRunSettings());
    // Written out as numbers because firstRunSettings takes its values from the same record, so
    // comparing with it alone would not notice a changed default.
    QCOMPARE(settings.WindowLeft, 150);
    QCOMPARE(settings.WindowTop, 225);
    QCOMPARE(settings.WindowWidth, 914);
    QCOMPARE(settings.WindowHeight, 654);
    QCOMPARE(settings.Language, QStringLiteral("English"));
    QVERIFY(settings.AddFolderPath.endsWith(QDir::separator()));
    QVERIFY(!QFile::exists(UserSettingsFilePath())); // loading creates nothing
}

// A null stored text means that no settings file is written, while an empty one means that a file
// with empty folders is saved; both lead to the default folder. A path that exists but is no
// folder counts as gone.
void TestSettings::folderDefaults_data()
{
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("stored"); // below the temporary folder; null: nothing stored
    QTest::addColumn<QString>("expected");

    QTest::newRow("nothing stored, no pictures folder") << false << QString() << "home/";
    QTest::newRow("nothing stored, pictures folder") << true << QString() << "home/Pictures/";
    QTest::newRow("stored folder kept") << true << "kept/"
                                        << "kept/";
    QTest::newRow("stored folder gone") << true << "gone/"
                                        << "home/Pictures/";
    QTest::newRow("stored folder gone, no pictures folder") << false << "gone/"
                                                            << "home/";
    QTest::newRow("stored path is a file") << false << "file"
                                           << "home/";
    QTest::newRow("stored empty") << true << ""
                                  << "home/Pictures/";
}

// Folders start in the user's pictures (else home), never where the program is installed.
void TestSettings::folderDefaults()
{
    QFETCH(bool, pictures);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    const QString root = m_dir->path() + u'/';
    if (pictures)
        QVERIFY(QDir().mkpath(root + QStringLiteral("home/Pictures")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("kept")));
    QVERIFY(writeFile(root + QStringLiteral("file"), "x"));
    if (!stored.isNull()) {
        AppSettings settings;
        // Empty has to stay empty here: with the root in front it would name the temporary folder,
        // which exists and would be kept.
        setFolders(settings, stored.isEmpty() ? QString() : root + stored);
        QVERIFY(SaveSettings(settings));
    }

    const AppSettings settings = loaded();
    QCOMPARE(settings.AddFolderPath, root + expected);
    QCOMPARE(settings.AddFilePath, root + expected);
    QCOMPARE(settings.CopyFolder, root + expected);
}

// Pins the whole file byte for byte: the order of the values, LF line ends, the blank line at the
// end, integers as dwords and booleans as the texts 0 and 1. A setting that is added, moved or
// given another default has to be changed here too.
void TestSettings::newFileLayout()
{
    AppSettings settings = firstRunSettings();
    settings.AddFolderPath = QStringLiteral("/pics/");
    settings.AddFilePath = QStringLiteral("C:\\Users\\\"q\"\\");
    settings.CopyFolder = QStringLiteral("/out/");
    // A negative number is stored in two's complement: -8 is 2^32 - 8, written fffffff8.
    settings.WindowLeft = -8;
    QVERIFY(SaveSettings(settings));

    const QByteArray expected = "Windows Registry Editor Version 5.00\n"
                                "\n"
                                "[HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow\\Options]\n"
                                "\"FirstStart\"=\"1\"\n"
                                "\"WindowState\"=dword:00000000\n"
                                "\"WindowWidth\"=dword:00000392\n"
                                "\"WindowHeight\"=dword:0000028e\n"
                                "\"WindowLeft\"=dword:fffffff8\n"
                                "\"WindowTop\"=dword:000000e1\n"
                                "\"Language\"=\"English\"\n"
                                "\"AddFolderPath\"=\"/pics/\"\n"
                                "\"AddFolderIndex\"=dword:00000000\n"
                                "\"AddFilePath\"=\"C:\\\\Users\\\\\\\"q\\\"\\\\\"\n"
                                "\"AddCustomFilter\"=\"0\"\n"
                                "\"OpenFilterIndex\"=dword:00000001\n"
                                "\"CustomFilterTxt\"=\"\"\n"
                                "\"CopyFolder\"=\"/out/\"\n"
                                "\"SubFolder\"=\"0\"\n"
                                "\"FiltersListDefault\"=\"0\"\n"
                                "\"Path\"=\"C:\\\\\"\n"
                                "\"Extension\"=\"txt\"\n"
                                "\"ReportFileName\"=\"MyFilename\"\n"
                                "\"ConfCompleted\"=\"1\"\n"
                                "\"DragDropFilterIndex\"=dword:00000000\n"
                                "\"DragDropFilter\"=\"\"\n"
                                "\"WidthHeightCond\"=dword:00000000\n"
                                "\"WidthCond\"=dword:00000064\n"
                                "\"HeightCond\"=dword:00000064\n"
                                "\"Width1Cond\"=dword:00000000\n"
                                "\"Height1Cond\"=dword:00000000\n"
                                "\"FileSizeCond\"=dword:00000000\n"
                                "\"FileSizeVal\"=dword:00000064\n"
                                "\"ResolutCond\"=dword:00000000\n"
                                "\"ResolutVal\"=dword:000000c8\n"
                                "\"MegapixelsCond\"=dword:00000000\n"
                                "\"MegapixelsVal\"=dword:00000078\n"
                                "\"AspectCond\"=dword:00000002\n"
                                "\"AspectW\"=dword:00000010\n"
                                "\"AspectH\"=dword:00000009\n"
                                "\"AspectTol\"=dword:00000001\n"
                                "\"FormatNames\"=\"JPEG\"\n"
                                "\"LandscPortrCond\"=\"0\"\n"
                                "\"ColorFormatCond\"=dword:00000001\n"
                                "\"DisplayStyle\"=dword:00000000\n"
                                "\"SortBy\"=dword:00000000\n"
                                "\"SortDescending\"=\"0\"\n"
                                "\"SizesAsShown\"=\"1\"\n"
                                "\n";
    QCOMPARE(readFile(UserSettingsFilePath()), expected);
    setFolders(settings, firstRunSettings().CopyFolder); // the folders stored do not exist
    QCOMPARE(loaded(), settings);
}

// The third column is the value the load must give, the fourth the exact line after a save. An
// integer keeps a text or dword form it already has; booleans and texts are written as text. A
// value of a type that does not fit counts as absent and is replaced by the default in the
// program's own form.
void TestSettings::typeRules_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expectedRead");
    QTest::addColumn<QByteArray>("expectedWritten");

    QTest::newRow("integer as text stays text")
        << QByteArray("\"WindowWidth\"=\"800\"") << "WindowWidth" << QVariant(800)
        << QByteArray("\"WindowWidth\"=\"800\"");
    QTest::newRow("integer as text, other name case")
        << QByteArray("\"windowwidth\"=\"-3\"") << "windowwidth" << QVariant(-3)
        << QByteArray("\"windowwidth\"=\"-3\"");
    QTest::newRow("integer as dword")
        << QByteArray("\"WindowWidth\"=dword:00000320") << "WindowWidth" << QVariant(800)
        << QByteArray("\"WindowWidth\"=dword:00000320");
    QTest::newRow("negative dword") << QByteArray("\"WindowLeft\"=dword:fffffff6") << "WindowLeft"
                                    << QVariant(-10) << QByteArray("\"WindowLeft\"=dword:fffffff6");
    // The bytes are little endian: 2c 01 00 00 is 0x12c, or 300. It is a dword in another
    // spelling, so the save uses the short one.
    QTest::newRow("dword written as hex(4)")
        << QByteArray("\"WindowTop\"=hex(4):2c,01,00,00") << "WindowTop" << QVariant(300)
        << QByteArray("\"WindowTop\"=dword:0000012c");
    // Value and type are judged apart: the text gives no number, so the default 914 is read, but
    // its type still decides that 914 is written as text.
    QTest::newRow("integer text that is no number keeps text, gives default")
        << QByteArray("\"WindowWidth\"=\"wide\"") << "WindowWidth" << QVariant(914)
        << QByteArray("\"WindowWidth\"=\"914\"");
    // The value is 2^32, which would wrap to 0 if cut to 32 bits; the default is expected instead.
    QTest::newRow("integer text beyond 32 bits gives default")
        << QByteArray("\"WindowHeight\"=\"4294967296\"") << "WindowHeight" << QVariant(654)
        << QByteArray("\"WindowHeight\"=\"654\"");
    // As a little-endian number these bytes would be 800, so 914 shows that the binary type alone
    // rules the value out.
    QTest::newRow("integer as binary is absent")
        << QByteArray("\"WindowWidth\"=hex:20,03,00,00") << "WindowWidth" << QVariant(914)
        << QByteArray("\"WindowWidth\"=dword:00000392");
    QTest::newRow("integer as expandable text is absent")
        << QByteArray("\"WindowWidth\"=hex(2):38,00,30,00,30,00,00,00") << "WindowWidth"
        << QVariant(914) << QByteArray("\"WindowWidth\"=dword:00000392");
    QTest::newRow("dword of wrong size is absent")
        << QByteArray("\"WindowWidth\"=hex(4):20,03") << "WindowWidth" << QVariant(914)
        << QByteArray("\"WindowWidth\"=dword:00000392");
    QTest::newRow("boolean dword 5 is true, written as text")
        << QByteArray("\"SubFolder\"=dword:00000005") << "SubFolder" << QVariant(true)
        << QByteArray("\"SubFolder\"=\"1\"");
    QTest::newRow("boolean text -1 is true") << QByteArray("\"SubFolder\"=\"-1\"") << "SubFolder"
                                             << QVariant(true) << QByteArray("\"SubFolder\"=\"1\"");
    QTest::newRow("boolean text yes gives default")
        << QByteArray("\"SubFolder\"=\"yes\"") << "SubFolder" << QVariant(false)
        << QByteArray("\"SubFolder\"=\"0\"");
    QTest::newRow("boolean text 0 overrides default true")
        << QByteArray("\"FirstStart\"=\"0\"") << "FirstStart" << QVariant(false)
        << QByteArray("\"FirstStart\"=\"0\"");
    // Four zero bytes would mean false if they were read; true shows that the default was used.
    QTest::newRow("boolean binary is absent")
        << QByteArray("\"ConfCompleted\"=hex:00,00,00,00") << "ConfCompleted" << QVariant(true)
        << QByteArray("\"ConfCompleted\"=\"1\"");
    QTest::newRow("text with escapes")
        << QByteArray(R"("Path"="D:\\x \"y\"\\")") << "Path"
        << QVariant(QStringLiteral("D:\\x \"y\"\\")) << QByteArray(R"("Path"="D:\\x \"y\"\\")");
    // The bytes are UTF-16: D, e, u and a closing zero, which must not become part of the text.
    QTest::newRow("expandable text is read, written as text")
        << QByteArray("\"Language\"=hex(2):44,00,65,00,75,00,00,00") << "Language"
        << QVariant(QStringLiteral("Deu")) << QByteArray("\"Language\"=\"Deu\"");
    QTest::newRow("text as dword is absent")
        << QByteArray("\"Extension\"=dword:00000001") << "Extension"
        << QVariant(QStringLiteral("txt")) << QByteArray("\"Extension\"=\"txt\"");
    QTest::newRow("text in hex form")
        << QByteArray("\"ReportFileName\"=hex(1):52,00,e9,00,00,00") << "ReportFileName"
        << QVariant(QStringLiteral("R\u00e9")) << QByteArray("\"ReportFileName\"=\"R\xc3\xa9\"");
    // An empty text is a stored value and not an absent one: the default for this setting is C:\,
    // yet the result must be empty.
    QTest::newRow("empty text") << QByteArray("\"Path\"=\"\"") << "Path" << QVariant(QString())
                                << QByteArray("\"Path\"=\"\"");
}

void TestSettings::typeRules()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, name);
    QFETCH(QVariant, expectedRead);
    QFETCH(QByteArray, expectedWritten);

    QVERIFY(writeFile(UserSettingsFilePath(), optionsFile(stored + "\r\n")));
    const AppSettings settings = loaded();
    QCOMPARE(fieldValue(settings, name), expectedRead);
    QVERIFY(SaveSettings(settings));
    QCOMPARE(savedLine(name), expectedWritten);
    QCOMPARE(fieldValue(loaded(), name), expectedRead);
}

// Rows give the machine-wide file, the per-user file and the language expected from the two; empty
// bytes mean that no file is written. The per-user value comes first, then the machine's, then the
// default.
void TestSettings::machineLanguage_data()
{
    QTest::addColumn<QByteArray>("machine");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("expected");

    QTest::newRow("neither") << QByteArray() << QByteArray() << "English";
    QTest::newRow("machine only") << machineFile("\"Language\"=\"Deutsch\"\r\n") << QByteArray()
                                  << "Deutsch";
    QTest::newRow("per-user wins") << machineFile("\"Language\"=\"Deutsch\"\r\n")
                                   << optionsFile("\"Language\"=\"Fran\xc3\xa7"
                                                  "ais\"\r\n")
                                   << QStringLiteral("Fran\u00e7ais");
    // One binary byte is not text, so the per-user value counts as absent and the machine value
    // gets its turn before the default.
    QTest::newRow("unreadable per-user value falls back to machine")
        << machineFile("\"Language\"=\"Deutsch\"\r\n") << optionsFile("\"Language\"=hex:00\r\n")
        << "Deutsch";
    QTest::newRow("machine value as dword")
        << machineFile("\"Language\"=dword:00000001\r\n") << QByteArray() << "English";
    QTest::newRow("machine value under the per-user root")
        << optionsFile("\"Language\"=\"Deutsch\"\r\n") << QByteArray() << "English";
    // The length is given because the bytes start with a zero, where a plain C string would end.
    QTest::newRow("machine file is garbage")
        << QByteArray("\x00\xff\xfe garbage", 11) << QByteArray() << "English";
    QTest::newRow("machine file in UTF-16")
        << utf16WithMark(machineFile("\"Language\"=\"Espa\xc3\xb1ol\"\r\n")) << QByteArray()
        << QStringLiteral("Espa\u00f1ol");
}

void TestSettings::machineLanguage()
{
    QFETCH(QByteArray, machine);
    QFETCH(QByteArray, user);
    QFETCH(QString, expected);

    if (!machine.isEmpty())
        QVERIFY(writeFile(MachineSettingsFilePath(), machine));
    if (!user.isEmpty())
        QVERIFY(writeFile(UserSettingsFilePath(), user));
    QVERIFY(MachineSettingsFilePath().startsWith(m_dir->filePath(QStringLiteral("machine"))));

    const AppSettings settings = loaded();
    QCOMPARE(settings.Language, expected);

    QVERIFY(SaveSettings(settings));
    QCOMPARE(readFile(MachineSettingsFilePath()), machine); // never written
    QCOMPARE(loaded().Language, expected);
}

// 914 and English are the defaults, so they show that a value was not read, while 800 is the 0x320
// in the file. A damaged line costs its own value only; the whole lines around it still count.
void TestSettings::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("language");

    const QByteArray good = "\"WindowWidth\"=dword:00000320\r\n\"Language\"=\"Deutsch\"\r\n";
    QTest::newRow("empty") << QByteArray() << 914 << "English";
    QTest::newRow("binary garbage")
        << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\xff\xfe\x01", 13) << 914 << "English";
    QTest::newRow("only the header") << kHeader << 914 << "English";
    QTest::newRow("values without a key") << kHeader + good << 914 << "English";
    QTest::newRow("values of another key")
        << kHeader + "[HKEY_CURRENT_USER\\Software\\Other]\r\n" + good << 914 << "English";
    QTest::newRow("values after a deleted key")
        << optionsFile("[-HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow\\Options]\r\n" + good)
        << 914 << "English";
    // Bad lines are skipped one by one: the good width and language among them are read, and
    // dwordy must not pass for dword.
    QTest::newRow("garbage lines between values")
        << optionsFile("\x01\x02 junk\r\n\"WindowWidth\"=dword:00000320\r\n=\r\n\"\r\n"
                       "\"Unclosed=\"x\"\r\n; comment\r\n[\r\n\"Language\"=\"Deutsch\"\r\n"
                       "\"WindowHeight\"=dwordy:1\r\n")
        << 800 << "Deutsch";
    // Six characters less leaves "Deut without its closing quote, so the text is dropped and not
    // read as Deut.
    QTest::newRow("cut inside a text")
        << optionsFile(good.left(good.size() - 6)) << 800 << "English";
    // The first 25 characters end after five of the eight hex digits, so the value is dropped
    // instead of read as 0.
    QTest::newRow("cut inside a dword") << optionsFile(good.left(25)) << 914 << "English";
    QTest::newRow("cut inside the header") << kHeader.left(10) << 914 << "English";
    QTest::newRow("hex cut at a continuation")
        << optionsFile(good + "\"Language\"=hex(2):44,00,\\") << 800 << "Deutsch";
    QTest::newRow("hex continued over lines")
        << optionsFile("\"Language\"=hex(2):44,00,65,00,\\\r\n  75,00,00,00\r\n") << 914 << "Deu";
    QTest::newRow("UTF-8 with byte-order mark")
        << "\xef\xbb\xbf" + optionsFile(good) << 800 << "Deutsch";
    QTest::newRow("UTF-16 LE with byte-order mark")
        << utf16WithMark(optionsFile("\"WindowWidth\"=dword:00000320\r\n"
                                     "\"Language\"=\"\xe4\xb8\xad\xe6\x96\x87\"\r\n"))
        << 800 << QStringLiteral("\u4e2d\u6587");
    QTest::newRow("UTF-16 LE without byte-order mark")
        << utf16WithoutMark(QStringConverter::Utf16LE, optionsFile(good)) << 800 << "Deutsch";
    QTest::newRow("UTF-16 BE without byte-order mark")
        << utf16WithoutMark(QStringConverter::Utf16BE, optionsFile(good)) << 800 << "Deutsch";
    // Five bytes take away the line break and half of the closing quote, so the text has no end
    // and is dropped, while the width on the line before is read.
    QTest::newRow("UTF-16 cut at an odd byte")
        << utf16WithMark(optionsFile(good)).chopped(5) << 800 << "English";
    QTest::newRow("line not UTF-8 is skipped")
        << optionsFile("\"WindowWidth\"=dword:00000320\r\n\"Language\"=\"Fran\xe7"
                       "ais\"\r\n")
        << 800 << "English";
    QTest::newRow("LF line ends") << optionsFile(good).replace("\r\n", "\n") << 800 << "Deutsch";
    QTest::newRow("CR line ends") << optionsFile(good).replace("\r\n", "\r") << 800 << "Deutsch";
    QTest::newRow("key named in other case and short root")
        << kHeader + "[hkcu\\SOFTWARE\\velmora\\quarrow\\options]\r\n" + good << 800 << "Deutsch";
    // The names differ only in case and so are one value; the later 0x321 is 801.
    QTest::newRow("later duplicate wins")
        << optionsFile(good + "\"windowwidth\"=dword:00000321\r\n") << 801 << "Deutsch";
}

void TestSettings::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(int, width);
    QFETCH(QString, language);

    QVERIFY(writeFile(UserSettingsFilePath(), content));
    const AppSettings settings = loaded();
    AppSettings expected = firstRunSettings();
    expected.WindowWidth = width;
    expected.Language = language;
    QCOMPARE(settings, expected);

    // The next save writes a clean file that reads back the same.
    QVERIFY(SaveSettings(settings));
    // A saved line must be the header, a key in brackets, a quoted name with a quoted text, a
    // dword of eight lower-case digits or hex data, or blank, as the last question mark lets the
    // group be absent. Junk lines carried over from the damaged file would match none of these.
    static const QRegularExpression clean(
        QStringLiteral(R"(^(Windows Registry Editor Version 5\.00|\[[^\]]+\]|)"
                       R"("([^"\\]|\\.)*"=("([^"\\]|\\.)*"|dword:[0-9a-f]{8}|hex.*))?$)"));
    const QString saved = QString::fromUtf8(readFile(UserSettingsFilePath()));
    for (const QString &line : saved.split(u'\n'))
        QVERIFY2(clean.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(loaded(), settings);
}

void TestSettings::unusableLocation_data()
{
    QTest::addColumn<QString>("kind");

    QTest::newRow("config folder below a regular file") << "below file";
    QTest::newRow("settings path is a folder") << "folder";
    QTest::newRow("settings path is a pipe") << "pipe";
    QTest::newRow("settings file far too large") << "huge";
}

// In each kind the load has to fall back to the first-run settings, and the save has to fail
// without replacing what is at the path.
void TestSettings::unusableLocation()
{
    QFETCH(QString, kind);

    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    if (kind == QLatin1String("below file")) {
        QVERIFY(writeFile(blocker, "a file, not a folder"));
        // No folder can be made below a regular file, not even by root, which a test based on
        // permissions could not promise.
        qputenv("XDG_CONFIG_HOME", (blocker + QLatin1String("/config")).toUtf8());
    }
    const QString path = UserSettingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    // Opening a pipe for reading normally waits for a writer, and none comes here, so a load that
    // simply opened it would hang.
    if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The front of the file holds a valid language. English in the result shows that the file is
    // refused as a whole for its size and not read up to some limit.
    if (kind == QLatin1String("huge")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(optionsFile("\"Language\"=\"Deutsch\"\r\n"));
        QVERIFY(file.resize(64 * 1024 * 1024)); // sparse
    }
    const QFileInfo before(path);

    QCOMPARE(loaded(), firstRunSettings());
    AppSettings changed = firstRunSettings();
    changed.WindowWidth = 1000;
    // Starts as true, so the check shows that the save itself cleared it. It must be false for the
    // huge file too, unlike for the files in sizeLimits that hold too many entries.
    bool tooLarge = true;
    QVERIFY(!SaveSettings(changed, &tooLarge));
    QVERIFY(!tooLarge);

    const QFileInfo after(path);
    QCOMPARE(after.exists(), before.exists());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isFile(), before.isFile());
    QCOMPARE(after.size(), before.size());
}

void TestSettings::sizeLimits_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("read");

    // The Options key and its "Language" are two of the keys and values. Where the file leaves
    // no room for the program's own values, the last values of others give way, with a warning
    // (the rows named "crowded").
    const int limit = int(kMaxRegFileEntries);
    const int bytes = int(kMaxRegFileValueBytes);
    const QByteArray language = "\"Language\"=\"Deutsch\"\r\n";
    // The key, the language and limit - 2 fillers make exactly the limit, so the file is read. The
    // settings missing from it need room on the save, which pushes out fillers.
    QTest::newRow("as many values as allowed, crowded")
        << optionsFile(language + fillerValues(limit - 2)) << true;
    // With n settings the file holds limit - n + 1 entries: the key, the language and limit - 1 -
    // n fillers. The save adds the n - 1 settings other than the language and lands exactly on the
    // limit, so nothing is left out.
    QTest::newRow("room for the program's values")
        << optionsFile(language + fillerValues(limit - 2 - int(kSettingRows.size()) + 1)) << true;
    // The second key counts too, hence limit - 3: two keys, one language and the fillers make the
    // limit.
    QTest::newRow("another program's key, crowded")
        << optionsFile(language) + "[HKEY_CURRENT_USER\\Software\\Other]\r\n" +
               fillerValues(limit - 3)
        << true;
    QTest::newRow("empty keys of others, crowded")
        << optionsFile(language) + fillerKeys(limit - 2) << true;
    QTest::newRow("one value too many") << optionsFile(language + fillerValues(limit - 1)) << false;
    QTest::newRow("a value named twice counts once, crowded")
        << optionsFile(language + fillerValues(limit - 2) + fillerValues(limit - 2)) << true;
    QTest::newRow("a key named twice counts once, crowded")
        << optionsFile(language + fillerValues(limit - 2)) + kOptionsKey << true;
    QTest::newRow("keys count as well") << optionsFile(language) + fillerKeys(limit - 1) << false;
    QTest::newRow("a value as large as allowed")
        << optionsFile(language + blobValue(bytes)) << true;
    QTest::newRow("a value one byte larger")
        << optionsFile(language + blobValue(bytes + 1)) << false;
    // The characters take two bytes each in UTF-16 and fill the limit by themselves, so the
    // closing zero takes the text over it.
    QTest::newRow("a text too large")
        << optionsFile(language + "\"Text\"=\"" + QByteArray(bytes / 2, 'x') + "\"\r\n") << false;
    QTest::newRow("a hundred thousand values")
        << optionsFile(language + fillerValues(100000)) << false;
}

void TestSettings::sizeLimits()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, read);

    QVERIFY(writeFile(UserSettingsFilePath(), content));
    const QRegularExpression leftOut(" of other programs left out");
    // The end of the row name selects the expectation: ignoreMessage fails the test if the warning
    // never comes, failOnWarning if it does. Renaming a row can thus change what it checks.
    if (QByteArray(QTest::currentDataTag()).endsWith("crowded"))
        QTest::ignoreMessage(QtWarningMsg, leftOut);
    else
        QTest::failOnWarning(leftOut);
    AppSettings settings = loaded();
    QCOMPARE(settings.Language, read ? QStringLiteral("Deutsch") : QStringLiteral("English"));
    settings.WindowWidth = 1000;
    // Starts as the opposite of what is expected, so the save has to set it either way.
    bool tooLarge = read;
    QCOMPARE(SaveSettings(settings, &tooLarge), read);
    QCOMPARE(tooLarge, !read);
    if (!read) {
        // The file is never overwritten with less than it holds.
        QCOMPARE(readFile(UserSettingsFilePath()), content);
        return;
    }
    // The program reads the file it wrote, with every value of its own.
    AppSettings again = loaded();
    QCOMPARE(again.WindowWidth, 1000);
    QCOMPARE(again.Language, QStringLiteral("Deutsch"));
    // What the program does not know is written back in the order it was read; where the file
    // would hold too many, the last of those values give way to the program's own.
    const QByteArray saved = readFile(UserSettingsFilePath());
    // Collects the distinct filler names in file order. The quotes stay part of the name, so "V1"
    // is not found inside "V10".
    QByteArrayList names;
    QSet<QByteArray> seen;
    for (const QByteArray &line : content.split('\n')) {
        const QByteArray name = line.left(line.indexOf('='));
        if (name.startsWith("\"V") && !seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    qsizetype at = 0;
    qsizetype kept = 0;
    // Each search starts where the last match was, so a name that was moved forward is not found.
    // The loop ends at the first name that is missing or out of order, and kept is then the number
    // of fillers found in order.
    for (; kept < names.size(); ++kept) {
        at = saved.indexOf(names[kept] + '=', at);
        if (at < 0)
            break;
    }
    // None of the remaining names may appear, which together with the loop shows that only a tail
    // of the list was dropped.
    for (qsizetype i = kept; i < names.size(); ++i)
        QVERIFY2(!saved.contains(names[i] + '='), names[i].constData());
    // The program adds at most one value per setting, so no more than that many may have to go.
    QVERIFY(names.size() - kept <= qsizetype(kSettingRows.size()));
}

void TestSettings::roundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "*.jpg;*.png";
    QTest::newRow("quotes and backslashes") << R"(C:\"a"\\b\)";
    QTest::newRow("text that looks like a value") << R"("x"=dword:00000001)";
    QTest::newRow("brackets") << "[HKEY_CURRENT_USER\\x]";
    QTest::newRow("beyond Latin-1")
        << QStringLiteral("\u00dcn\u00efc\u00f8d\u00e9 \u5199\u771f \U0001F600");
    QTest::newRow("line breaks") << "a\r\nb\nc\rd";
    QTest::newRow("trailing backslash with hex") << "=hex:01,\\";
    // A lone surrogate has no valid UTF-8 form, so it would be lost if the save put it into the
    // file as plain quoted text.
    QTest::newRow("lone surrogate") << QString(QChar(0xd800)) + u'x';
    QTest::newRow("leading and trailing spaces") << "  x  ";
    QTest::newRow("empty") << "";
}

void TestSettings::roundTrip()
{
    QFETCH(QString, text);

    AppSettings settings;
    for (const SettingRow &row : kSettingRows) {
        std::visit(
            [&](auto field) {
                using Value = std::remove_reference_t<decltype(settings.*field)>;
                // Booleans are flipped. Integers go to both ends of the range, even defaults to
                // INT_MAX and odd ones to INT_MIN: 150 for the left edge becomes INT_MAX, 225 for
                // the top INT_MIN. A text gets the setting's name at its end, so two swapped
                // settings would not compare equal, and the empty row stores just the name.
                if constexpr (std::is_same_v<Value, bool>)
                    settings.*field = !(settings.*field);
                else if constexpr (std::is_same_v<Value, int>)
                    settings.*field = settings.*field % 2 ? INT_MIN : INT_MAX;
                else
                    settings.*field = text + QLatin1String(row.name);
            },
            row.field);
    }
    setFolders(settings, m_dir->path() + u'/'); // a folder must exist to be kept
    QVERIFY(SaveSettings(settings));
    QCOMPARE(loaded(), settings);
}

void TestSettings::unknownValuesKept()
{
    // The 32 bytes 00 to 1f are split over two lines, so a reader that missed the continuation
    // would keep fewer.
    const QByteArray blob = "\"Blob\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,"
                            "13,14,15,16,17,18,\\\r\n  19,1a,1b,1c,1d,1e,1f\r\n";
    QVERIFY(writeFile(UserSettingsFilePath(),
                      kHeader +
                          "[HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow]\r\n"
                          "\"InstallId\"=\"abc\"\r\n\r\n" +
                          kOptionsKey +
                          "@=\"default text\"\r\n"
                          "\"FutureList\"=hex(7):61,00,00,00,00,00\r\n"
                          "\"FutureCount\"=dword:00000007\r\n"
                          "\"Wide\"=hex(b):01,00,00,00,00,00,00,80\r\n"
                          "\"Nothing\"=hex(0):\r\n" +
                          blob +
                          "\r\n[HKEY_CURRENT_USER\\Software\\Velmora\\Quarrow\\Recent]\r\n"
                          "\"File1\"=\"C:\\\\a.jpg\"\r\n"));
    // Loaded before the save, so it still holds the original values when the file has been
    // rewritten.
    FileRegistryStore before(UserSettingsFilePath(), QStringLiteral("HKEY_CURRENT_USER"));
    QCOMPARE(before.load(), FileRegistryStore::LoadResult::Loaded);

    QVERIFY(SaveSettings(loaded()));

    FileRegistryStore after(UserSettingsFilePath(), QStringLiteral("HKEY_CURRENT_USER"));
    QCOMPARE(after.load(), FileRegistryStore::LoadResult::Loaded);
    const QString options = kSettingsKey;
    // The list covers the keys above and below Options as well. An empty name stands for the
    // default value, written @ in the file.
    const QList<std::pair<QString, QString>> kept = {
        {QStringLiteral("Software\\Velmora\\Quarrow"), QStringLiteral("InstallId")},
        {options, QString()},
        {options, QStringLiteral("FutureList")},
        {options, QStringLiteral("FutureCount")},
        {options, QStringLiteral("Wide")},
        {options, QStringLiteral("Nothing")},
        {options, QStringLiteral("Blob")},
        {QStringLiteral("Software\\Velmora\\Quarrow\\Recent"), QStringLiteral("File1")},
    };
    for (const auto &[key, name] : kept) {
        // Checked for presence first: two missing values would compare equal and hide a loss.
        const auto value = before.value(key, name);
        QVERIFY2(value.has_value(), qPrintable(name));
        QCOMPARE(after.value(key, name), value);
    }
    // Compares with fixed numbers, because both stores use the same reader and would agree even if
    // it cut a value short.
    QCOMPARE(before.value(options, QStringLiteral("Blob"))->data.size(), 32);
    QCOMPARE(before.value(options, QStringLiteral("Wide"))->type, 0xbu);
}

// A save that breaks off part-way must leave the old file whole and no leftover file beside it,
// and the next save must work again.
void TestSettings::failedWriteKeepsOldFile()
{
    const QByteArray old = optionsFile("\"Language\"=\"Deutsch\"\r\n");
    QVERIFY(writeFile(UserSettingsFilePath(), old));
    AppSettings settings = loaded();
    QCOMPARE(settings.Language, QStringLiteral("Deutsch"));
    settings.Language = QStringLiteral("Italiano");

    // A file size limit makes the write fail part-way, even for root.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Sixteen bytes more than the old file is still too little for the new one, which holds every
    // setting. Only the soft limit is lowered, as an unprivileged process could not raise the hard
    // limit again.
    small.rlim_cur = rlim_t(old.size() + 16);
    // By default SIGXFSZ ends the process; when it is ignored, the write returns an error that the
    // save can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool savedOk = SaveSettings(settings);
    // Limit and signal handling are put back before the result is checked, since a failed check
    // returns at once and would leave the later tests with the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!savedOk);
    QCOMPARE(readFile(UserSettingsFilePath()), old);
    const QDir folder(QFileInfo(UserSettingsFilePath()).absolutePath());
    // Hidden files are listed too, so a temporary file left by the failed save would be found.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{"Quarrow.reg"});

    QVERIFY(SaveSettings(settings));
    QCOMPARE(loaded().Language, QStringLiteral("Italiano"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
