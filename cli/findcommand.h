#pragma once

#include "findoptions.h"

#include <cstdio>

namespace quarrow {

/** Where quarrow-find writes, and what those streams are. */
struct FindStreams
{
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    bool showProgress = false; ///< progress lines on @ref err (meant for a terminal)
    bool terminalOut = false;  ///< @ref out is a terminal: names are shown escaped
};

/** Exit statuses of quarrow-find. */
enum FindExitCode
{
    FindFound = 0,        ///< at least one file passed (also --help, --version, --print-filters)
    FindNothing = 1,      ///< no file passed
    FindRowRefused = 1,   ///< a row cannot be applied (or, with --strict, passes every file)
    FindTrouble = 2,      ///< a usage error, a path missing or unreadable, a filter list unreadable
    FindRowMalformed = 2, ///< without --lenient, a row whose kind or a key is mistyped
};

/**
 * Runs quarrow-find: checks every filter row (those of the filter list files, then the rows
 * of the command line) before any file is read, takes the paths into a file list as the
 * program's own command line does, applies the rows, and prints the survivors (or their
 * properties) in list order; with --explain every file with its verdict, and the funnel.
 * Needs a QCoreApplication.
 */
int RunFind(const FindOptions &options, const FindStreams &streams);

} // namespace quarrow
