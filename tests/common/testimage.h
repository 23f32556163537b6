#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QtEndian>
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

/** An uncompressed SGI image (a format only the general decoder reads here). */
inline QByteArray SgiImage(int width, int height)
{
    QByteArray header(512, '\0');
    auto put16 = [&](int at, quint16 v) { qToBigEndian(v, header.data() + at); };
    auto put32 = [&](int at, quint32 v) { qToBigEndian(v, header.data() + at); };
    put16(0, 474);
    header[2] = 0; // verbatim
    header[3] = 1; // one byte per sample
    put16(4, 3);
    put16(6, quint16(width));
    put16(8, quint16(height));
    put16(10, 3);
    put32(12, 0);
    put32(16, 255);
    QByteArray pixels(width * height * 3, char(200));
    return header + pixels;
}
