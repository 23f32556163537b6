#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QtGlobal>

/**
 * Writes a plain RGB image of @p width x @p height to @p path, in the format its suffix
 * names, making its folder first; stops the test program when it cannot.
 */
inline QString WriteTestImage(const QString &path, int width, int height)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}
