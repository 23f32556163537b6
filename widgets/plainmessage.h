#pragma once

#include <exception>
#include <functional>
#include <QString>

class QWidget;

namespace quarrow {

/** The two kinds of message box the program shows. */
enum class MessageKind
{
    Notice, ///< plain message box with one OK button
    Error   ///< the general error box for an error no handler caught
};

/** Shows a message; replaceable so tests can see messages without a modal box. */
using MessageHandler = std::function<void(QWidget *parent, MessageKind kind, const QString &text)>;

/** Shows @p text in a plain message box with one OK button, titled with the program's name. */
void ShowPlainMessage(QWidget *parent, const QString &text);

/** Shows @p text in the general error box (error icon, one OK button). */
void ShowErrorBox(QWidget *parent, const QString &text);

/**
 * Shows the error box for a caught exception: the message of a std::exception, an empty
 * message for anything else.
 */
void ShowExceptionBox(QWidget *parent, const std::exception_ptr &error);

/**
 * Routes every message through @p handler instead of a modal box; an empty handler restores
 * the boxes. Returns the previous handler.
 */
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace quarrow
