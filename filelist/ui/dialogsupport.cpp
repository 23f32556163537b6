#include "dialogsupport.h"

#include "languagelist.h"
#include "translatemessage.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace quarrow {

void PrepareDialog(QWidget *dialog)
{
    translateDialog(dialog);
    dialog->adjustSize();
    const QScreen *screen = dialog->parentWidget() ? dialog->parentWidget()->screen()
                                                   : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
}

void ShowFoldersNotRead(QWidget *parent, qint64 count)
{
    auto *box = new QMessageBox(
        QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
        TranslateMessage(QStringLiteral("Folders not read because their path is too long")) +
            QStringLiteral(": ") + QString::number(count),
        QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace quarrow
