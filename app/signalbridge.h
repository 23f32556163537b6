#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace quarrow {

/**
 * Turns SIGTERM and SIGINT into a Qt signal delivered on the GUI thread, so that the main
 * window can close (and save) exactly as when the user closes it. The signal handler only
 * writes the signal number into a socket pair; a QSocketNotifier reads it back.
 * One bridge may exist at a time; it restores the previous handlers when destroyed.
 * On platforms without POSIX signals the bridge does nothing.
 */
class SignalBridge : public QObject
{
    Q_OBJECT
public:
    /** Installs the handlers for SIGTERM and SIGINT. */
    explicit SignalBridge(QObject *parent = nullptr);
    ~SignalBridge() override;

    /** True when the handlers are installed. */
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    /** Emitted on the GUI thread after SIGTERM or SIGINT arrived. */
    void terminationRequested(int signalNumber);

private:
    void readPendingSignals();

    QSocketNotifier *m_notifier = nullptr;
};

/**
 * Gives @p window a bridge that closes it on SIGTERM or SIGINT, exactly as its "Close"
 * button does except that the messages of that close are written to standard error instead
 * of being shown in a box, and then ends the event loop. Returns the bridge (owned by
 * @p window).
 */
SignalBridge *CloseOnTerminationSignal(QWidget &window);

} // namespace quarrow
