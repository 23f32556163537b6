/*
 * Starts the built program as a separate process for each data row and checks that it prints the
 * expected text and ends normally with no display in reach. The data method supplies the arguments
 * and the beginning of the output; the test method takes the display out of the environment, runs
 * the program and checks its exit and both output streams.
 */
#include <QProcess>
#include <QtTest>

/** Runs the built quarrow with the options that print and exit instead of opening a window. */
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsAndExitsWithoutADisplay_data();
    void printsAndExitsWithoutADisplay();
};

void TestCommandLine::printsAndExitsWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("start");

    QTest::newRow("help") << QStringList{"--help"}
                          << QByteArray("Usage: quarrow [FILE|FOLDER]...\n");
    QTest::newRow("short help") << QStringList{"-h"} << QByteArray("Usage: quarrow ");
    QTest::newRow("version") << QStringList{"--version"}
                             << QByteArray("quarrow " QUARROW_VERSION "\n");
    // The option must also win when a file that would otherwise open a window comes before it.
    QTest::newRow("help after a file")
        << QStringList{"a.png", "--help"} << QByteArray("Usage: quarrow ");
}

void TestCommandLine::printsAndExitsWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, start);
    // With no display to reach, a QApplication would abort: a clean exit shows none was made.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set outright, because an inherited platform such as offscreen needs no display and would let
    // a QApplication start unnoticed.
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUARROW_BINARY), arguments);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QByteArray out = process.readAllStandardOutput();
    QVERIFY2(out.startsWith(start), out.constData());
    QCOMPARE(process.readAllStandardError(), QByteArray());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
