#include "dialogsupport.h"

#include "translatemessage.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace quarrow {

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
