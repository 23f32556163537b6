/*
 * Opens message boxes about files and folders that did not get into the list. Each reporting
 * function builds a translated text and hands it to showWarning, whose open() returns at once, so
 * the caller goes on while the box is up. ShowFoldersNotRead does not test for a count of zero, so
 * its caller has to.
 */
#include "dialogsupport.h"

#include "translatemessage.h"

#include <algorithm>
#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QWidget>

namespace quarrow {

namespace {

void showWarning(QWidget *parent, const QString &text,
                 QMessageBox::Icon icon = QMessageBox::Warning)
{
    auto *box = new QMessageBox(icon, QGuiApplication::applicationDisplayName(), text,
                                QMessageBox::Ok, parent);
    // Warnings name files, and a name can look like markup.
    box->setTextFormat(Qt::PlainText);
    // No pointer to the box is kept, so closing it has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

/** How many names the message lists; the others are left to the count. */
constexpr qsizetype kListedFiles = 10;

} // namespace

void ShowFoldersNotRead(QWidget *parent, qint64 count)
{
    showWarning(parent, TranslateMessage(
                            QStringLiteral("Folders not read because their path is too long")) +
                            QStringLiteral(": ") + QString::number(count));
}

void ShowFilesLeftOutByMask(QWidget *parent, const QStringList &files)
{
    if (files.isEmpty())
        return;
    // With 12 files the first 10 are named, "..." follows, and the count still says 12.
    QStringList shown;
    for (const QString &file : files.first(std::min(files.size(), kListedFiles)))
        shown << QDir::toNativeSeparators(file);
    if (files.size() > kListedFiles)
        shown << QStringLiteral("...");
    // Both values go into one arg() call, so a "%1" inside a file name is not replaced.
    showWarning(parent, TranslateMessage(QStringLiteral("%1 files left out by the mask: %2"))
                            .arg(QString::number(files.size()), shown.join(QStringLiteral(", "))));
}

void ShowFilesAlreadyListed(QWidget *parent, qsizetype count)
{
    if (count == 0)
        return;
    showWarning(parent,
                TranslateMessage(QStringLiteral("Files already in the list, not added again: %1"))
                    .arg(count),
                QMessageBox::Information);
}

} // namespace quarrow
