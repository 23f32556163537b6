#pragma once

#include "findoptions.h"

#include <cstdio>

namespace quarrow {

/** Where quarrow-find writes, and whether it shows progress. */
struct FindStreams
{
    std::FILE *out = stdout;
    std::FILE *err = stderr;
    bool showProgress = false; ///< progress lines on @ref err (meant for a terminal)
};

/** Exit codes of quarrow-find. */
enum FindExitCode
{
    FindSucceeded = 0,
    FindFailed = 1, ///< a filter list could not be read or a parameter not converted
    FindUsageError = 2,
};

/**
 * Runs quarrow-find: takes the paths into a file list as the program's own command line does,
 * applies the rows of the filter list files and then the single rows, and prints the
 * survivors (or their properties) in list order. Needs a QCoreApplication.
 */
int RunFind(const FindOptions &options, const FindStreams &streams);

} // namespace quarrow
