#pragma once

#include <filesystem>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace quarrow {

/**
 * Turns a file name as the file system stores it (bytes) into text. Valid UTF-8 decodes as
 * usual; every byte that is not part of a valid UTF-8 sequence becomes the lone surrogate
 * U+DC00 + byte, so EncodeFileName() gives back exactly the original bytes and a path with
 * a name in a legacy encoding can still be opened.
 */
QString DecodeFileName(QByteArrayView bytes);

/** The bytes of a path made by DecodeFileName() (or any text): the inverse of it. */
QByteArray EncodeFileName(QStringView name);

/** @p path as the file system spells it: its bytes on POSIX, UTF-16 on Windows. */
std::filesystem::path::string_type NativeFileName(const QString &path);

} // namespace quarrow
