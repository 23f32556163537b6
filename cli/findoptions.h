#pragma once

#include "filterentry.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace quarrow {

/** What quarrow-find was asked to do. */
struct FindOptions
{
    QStringList filterFiles;      ///< --filters, in command-line order
    FilterList extraRows;         ///< --filter, in command-line order
    std::optional<QString> masks; ///< --mask; absent: the drop mask
    bool props = false;           ///< --props
    int jobs = 0;                 ///< --jobs; 0: the default
    bool help = false;            ///< --help
    bool version = false;         ///< --version
    QStringList paths;            ///< the files and folders to search
};

/** The options, or the usage error that stopped reading them. */
struct ParsedFindArguments
{
    FindOptions options;
    QString error; ///< empty when the arguments were understood
};

/**
 * Reads the arguments of quarrow-find (without the program name). Options may come before,
 * between or after the paths; "--" ends the options. A value may follow its option as the
 * next argument or after "=" (--mask=*.png); --filter takes two arguments.
 */
ParsedFindArguments ParseFindArguments(const QStringList &arguments);

/** The text of --help. */
QString FindUsage();

} // namespace quarrow
