#pragma once

#include <QApplication>

namespace quarrow {

/**
 * The application object. An exception that escapes an event handler is shown in the
 * general error box and the program goes on.
 */
class QuarrowApplication : public QApplication
{
    Q_OBJECT
public:
    /** Initialises the application and names it "Quarrow". */
    QuarrowApplication(int &argc, char **argv);

    /** Delivers @p event, catching and showing any exception its handler throws. */
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace quarrow
