/*
 * Starts two built programs as child processes and checks their output, exit state and, for
 * quarrow itself, silence on the error stream. Each data slot fills a table and the slot of the
 * same name without "_data" runs once for every row. The first pair runs quarrow where no display
 * can be reached; the second runs the arguments probe in a temporary folder holding files named
 * like Qt options.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

/**
 * Runs the built quarrow with the options that print and exit instead of opening a window, and
 * the program's start-up on arguments that are file names Qt would take for its own options.
 */
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsAndExitsWithoutADisplay_data();
    void printsAndExitsWithoutADisplay();
    void fileNamesNeverReachQt_data();
    void fileNamesNeverReachQt();
};

void TestCommandLine::printsAndExitsWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Only the beginning of the output is compared, so a row pins as much as it spells out: "help"
    // the complete first line, "short help" just its first words.
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("help") << QStringList{"--help"}
                          << QByteArray("Usage: quarrow [FILE|FOLDER]...\n");
    QTest::newRow("short help") << QStringList{"-h"} << QByteArray("Usage: quarrow ");
    QTest::newRow("version") << QStringList{"--version"}
                             << QByteArray("quarrow " QUARROW_VERSION "\n");
    QTest::newRow("help after a file")
        << QStringList{"a.png", "--help"} << QByteArray("Usage: quarrow ");
}

void TestCommandLine::printsAndExitsWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    // With no display to reach, a QApplication would abort: a clean exit shows none was made.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set explicitly, since an inherited "offscreen" would let a QApplication start without a
    // display and the test would prove nothing.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARROW_BINARY), arguments);
    QVERIFY(process.waitForFinished(60000));
    // Checked before the exit code, which means something only after a normal exit; an abort shows
    // up here as a crash.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY2(out.startsWith(start), out.constData());
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

void TestCommandLine::fileNamesNeverReachQt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");
    // One line for each file in argument order, then the style sheet line, which ends in a space
    // when Qt took no sheet.
    const QByteArray allThree = "file -platform\nfile -stylesheet=x\nfile a.png\nstyle sheet \n";
    QTest::newRow("after --") << QStringList{"--", "-platform", "-stylesheet=x", "a.png"}
                              << allThree;
    QTest::newRow("names of files, without --")
        << QStringList{"-platform", "-stylesheet=x", "a.png"} << allThree;
    QTest::newRow("a second -- is a name")
        << QStringList{"--", "--", "a.png"} << QByteArray("file --\nfile a.png\nstyle sheet \n");
    QTest::newRow("Qt's options before --, a missing name kept")
        << QStringList{"-stylesheet=QLabel{}", "missing.png", "--", "-platform"}
        << QByteArray("file missing.png\nfile -platform\nstyle sheet file:///QLabel{}\n");
}

void TestCommandLine::fileNamesNeverReachQt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // These files must exist: the row without "--" expects the same words to be taken as file
    // names.
    for (const char *name : {"-platform", "-stylesheet=x", "a.png"}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    // The arguments are relative names, so the probe has to run in the folder where the files were
    // made.
    process.setWorkingDirectory(dir.path());
    process.start(QStringLiteral(ARGUMENTS_PROBE), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardOutput(), output);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
