#pragma once

#include <functional>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// Runs @p action on the next modal window other than @p after, once it is shown. Modal
// dialogs block in exec(), so tests arm this before the click that opens one.
inline void OnNextModal(std::function<void(QWidget *)> action, QWidget *after = nullptr)
{
    auto *timer = new QTimer;
    QPointer<QWidget> previous = after;
    timer->setInterval(5);
    // Only the guarded pointer: a new dialog may be made where @p after was destroyed.
    QObject::connect(timer, &QTimer::timeout, [timer, action, previous] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (previous && modal == previous.data()) || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<QWidget> guard = modal;
        action(modal);
        // A failed check returns early from the action: close the window so exec() returns.
        if (guard && guard->isVisible()) {
            if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
                dialog->reject();
        }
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
