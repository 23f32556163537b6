/*
 * Checks that an exception leaving an event handler ends up as an error message and does not stop
 * the event loop. ThrowingObject throws from event() while the application delivers a posted
 * event, and a replaced message handler records what would have been shown. This works only under
 * a QuarrowApplication, which main() therefore creates itself.
 */
#include "plainmessage.h"
#include "quarrowapplication.h"

#include <QtTest>
#include <stdexcept>

using namespace quarrow;

namespace {

enum class Throw
{
    StdException,
    NonStandard
};

/** Throws from its event handler, as a faulty slot or handler would. */
class ThrowingObject : public QObject
{
public:
    explicit ThrowingObject(Throw what) : m_what(what) {}

    bool event(QEvent *event) override
    {
        // Only the posted User event throws; events that Qt sends of its own accord are handled as
        // usual.
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (m_what == Throw::StdException)
            throw std::runtime_error("Cannot open file \"x.txt\".");
        throw 42;
    }

private:
    Throw m_what;
};

} // namespace

class TestErrorBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptionInHandlerIsShownAndProgramGoesOn_data();
    void exceptionInHandlerIsShownAndProgramGoesOn();
};

void TestErrorBox::exceptionInHandlerIsShownAndProgramGoesOn_data()
{
    QTest::addColumn<Throw>("what");
    QTest::addColumn<QString>("message");
    QTest::newRow("standard exception")
        << Throw::StdException << QStringLiteral("Cannot open file \"x.txt\".");
    QTest::newRow("anything else") << Throw::NonStandard << QString();
}

void TestErrorBox::exceptionInHandlerIsShownAndProgramGoesOn()
{
    QFETCH(Throw, what);
    QFETCH(QString, message);

    QList<QPair<MessageKind, QString>> shown;
    const MessageHandler old =
        SetMessageHandler([&shown](QWidget *, MessageKind kind, const QString &text) {
            shown.append({kind, text});
        });

    ThrowingObject object(what);
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // The second event shows that the loop goes on: it can be delivered only if the first
    // exception was caught.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QTRY_COMPARE(shown.size(), 2);
    SetMessageHandler(old);

    for (const auto &[kind, text] : std::as_const(shown)) {
        QCOMPARE(kind, MessageKind::Error);
        QCOMPARE(text, message);
    }
}

int main(int argc, char *argv[])
{
    // QTEST_MAIN would create a plain QApplication, so the program's own application class is set
    // up by hand before the test runs.
    QuarrowApplication app(argc, argv);
    TestErrorBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_errorbox.moc"
