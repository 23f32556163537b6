#pragma once

#include <functional>
#include <memory>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace modaldriver {

/** Drivers armed and not yet run: a modal window they may be waiting for is theirs. */
inline int &Armed()
{
    static int armed = 0;
    return armed;
}

// How long a test waits for a window before it fails instead of hanging.
constexpr int kDeadlineMs = 30000;

/** Closes @p window, whatever kind of window it is, so the exec() that shows it returns. */
inline void CloseModal(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    else
        window->close();
}

/**
 * While it lives, closes any modal window that opens above @p modal that no armed driver waits
 * for, and fails the test: an action that opens an unexpected box would otherwise wait on it.
 */
class NestedBoxGuard
{
public:
    explicit NestedBoxGuard(QWidget *modal)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [modal = QPointer<QWidget>(modal)] {
            QWidget *top = QApplication::activeModalWidget();
            if (!top || top == modal || Armed() > 0 || !top->isVisible())
                return;
            QTest::qFail(qPrintable(QStringLiteral("an unexpected window opened: %1 \"%2\"")
                                        .arg(QString::fromLatin1(top->metaObject()->className()),
                                             top->windowTitle())),
                         __FILE__, __LINE__);
            CloseModal(top);
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace modaldriver

// Runs @p action on the next modal window other than @p after, once it is shown and active (or
// shown for a while where the platform activates no window). Modal dialogs block in exec(), so
// tests arm this before the click that opens one. No window within the deadline fails the test;
// the window is closed after the action whatever it did, and so is any box it left open.
inline void OnNextModal(std::function<void(QWidget *)> action, QWidget *after = nullptr)
{
    auto *timer = new QTimer;
    QPointer<QWidget> previous = after;
    const QDeadlineTimer deadline(modaldriver::kDeadlineMs);
    auto shownSince = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    ++modaldriver::Armed();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        // Only the guarded pointer: a new dialog may be made where @p after was destroyed.
        const bool candidate =
            modal && !(previous && modal == previous.data()) && modal->isVisible();
        if (!candidate) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                --modaldriver::Armed();
                QTest::qFail("no modal window opened", __FILE__, __LINE__);
            }
            return;
        }
        if (shownSince->isForever())
            *shownSince = QDeadlineTimer(500);
        if (!modal->isActiveWindow() && !shownSince->hasExpired())
            return;
        timer->stop();
        timer->deleteLater();
        --modaldriver::Armed();
        QPointer<QWidget> guard = modal;
        {
            modaldriver::NestedBoxGuard nested(modal);
            action(modal);
        }
        // A failed check returns early from the action: close the window so exec() returns.
        if (guard && guard->isVisible())
            modaldriver::CloseModal(guard);
    });
    timer->start();
}

template <class T> T *Find(QWidget *parent, const char *name)
{
    T *child = parent->findChild<T *>(QString::fromLatin1(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}
