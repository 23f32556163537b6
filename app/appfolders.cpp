/*
 * Both public functions go through one helper, which appends the program's folder to a standard
 * location and creates it before the path is handed out; an existing folder is simply kept.
 */
#include "appfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace quarrow {

namespace {

QString EnsureFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location) + QStringLiteral("/Quarrow");
    QDir().mkpath(folder);
    return folder;
}

} // namespace

QString EnsureAppDataFolder()
{
    return EnsureFolder(QStandardPaths::GenericDataLocation);
}

QString PrepareDefaultFilterListPath()
{
    return EnsureFolder(QStandardPaths::DocumentsLocation) + QStringLiteral("/default_filters.txt");
}

} // namespace quarrow
