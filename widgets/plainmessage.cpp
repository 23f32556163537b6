#include "plainmessage.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace quarrow {

namespace {

MessageHandler &CurrentHandler()
{
    static MessageHandler handler;
    return handler;
}

void ShowBox(QWidget *parent, MessageKind kind, const QString &text)
{
    if (const MessageHandler &handler = CurrentHandler()) {
        handler(parent, kind, text);
        return;
    }
    const QMessageBox::Icon icon =
        kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    // Messages name files, and a name can look like markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void ShowPlainMessage(QWidget *parent, const QString &text)
{
    ShowBox(parent, MessageKind::Notice, text);
}

void ShowErrorBox(QWidget *parent, const QString &text)
{
    ShowBox(parent, MessageKind::Error, text);
}

void ShowExceptionBox(QWidget *parent, const std::exception_ptr &error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Anything that is not a standard exception is shown with an empty message.
    }
    ShowErrorBox(parent, text);
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    return std::exchange(CurrentHandler(), std::move(handler));
}

} // namespace quarrow
