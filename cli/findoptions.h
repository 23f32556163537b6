#pragma once

#include "filterentry.h"

#include <optional>
#include <QString>
#include <QStringList>

namespace quarrow {

/** A filter row given on the command line, with the words that gave it (for messages). */
struct CommandRow
{
    FilterEntry row;
    QString source; ///< e.g. "--width '>800'" or "--filter"
};

/** What quarrow-find prints for every file found. */
enum class FindOutput
{
    Paths,
    Props, ///< tab-separated properties
    Json,  ///< one JSON object per line
    Csv,   ///< the properties as CSV (RFC 4180) with a header record
};

/** What quarrow-find was asked to do. */
struct FindOptions
{
    QStringList filterFiles;       ///< --filters, in command-line order
    QList<CommandRow> commandRows; ///< --filter and the short filters, in command-line order
    std::optional<QString> masks;  ///< --mask; absent: the drop mask
    FindOutput output = FindOutput::Paths;
    bool header = false;       ///< --header (with --props)
    bool print0 = false;       ///< -0, --print0: NUL after every record instead of a newline
    bool strict = false;       ///< --strict: rows that pass every file are errors
    bool lenient = false;      ///< --lenient: mistyped rows pass every file, with a warning
    bool explain = false;      ///< --explain: every file with its verdict, and the funnel
    bool printFilters = false; ///< --print-filters
    bool storedSize = false;   ///< --stored-size: size rows judge the size the file stores
    int jobs = 0;              ///< --jobs; 0: the default
    bool noIndex = false;      ///< --no-index: read every file, remember nothing
    QString indexFile;         ///< --index; empty: the property index in the user's cache
    bool help = false;         ///< --help
    bool version = false;      ///< --version
    QStringList paths;         ///< the files and folders to search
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
