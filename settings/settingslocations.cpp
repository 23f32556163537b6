/*
 * Works out where the per-user and machine-wide settings files lie, from the XDG variables or
 * fixed fallbacks, and which folder serves as the default for folder settings.
 */
#include "settingslocations.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quarrow {

namespace {

const QString kSettingsFile = QStringLiteral("/Velmora/Quarrow.reg");

/** XDG folders must be absolute; a relative one is ignored as the XDG rules say. */
bool isUsableFolder(const QString &folder)
{
    return !folder.isEmpty() && QDir::isAbsolutePath(folder);
}

} // namespace

QString UserSettingsFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!isUsableFolder(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + kSettingsFile;
}

QString MachineSettingsFilePath()
{
    const QStringList folders = qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':');
    // The first absolute folder wins, whether or not a settings file exists there; an unset
    // variable splits into one empty entry, which is skipped.
    for (const QString &folder : folders) {
        if (isUsableFolder(folder))
            return folder + kSettingsFile;
    }
    return QStringLiteral("/etc/xdg") + kSettingsFile;
}

QString HomeFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // A pictures folder that does not exist gives way to the home folder.
    const QString folder = QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    return QDir::toNativeSeparators(folder + u'/');
}

} // namespace quarrow
