#pragma once

#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace quarrow {

/**
 * Tells the user, without waiting for an answer, that @p count folders were left out of a
 * walk because their paths are too long.
 */
void ShowFoldersNotRead(QWidget *parent, qint64 count);

/**
 * Tells the user, without waiting for an answer, which files named or dropped the mask left
 * out of the list; nothing when @p files is empty.
 */
void ShowFilesLeftOutByMask(QWidget *parent, const QStringList &files);

/**
 * Tells the user, without waiting for an answer, that @p count of the files added were already
 * in the list and were not added again; nothing when @p count is 0.
 */
void ShowFilesAlreadyListed(QWidget *parent, qsizetype count);

} // namespace quarrow
