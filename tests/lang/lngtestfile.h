#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringEncoder>

/** Writes text as a language file: UTF-16 little-endian with a byte-order mark. */
inline bool WriteLngFile(const QString &path, const QString &text)
{
    QFile file(path);
    const QByteArray data = "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(text);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

/** Writes raw bytes to path. */
inline bool WriteBytes(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

/** Reads a whole file. */
inline QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
