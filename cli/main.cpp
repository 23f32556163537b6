#include "filename.h"
#include "findcommand.h"
#include "findoutput.h"

#include <cstring>
#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Taken from argv itself: file names that are not UTF-8 must keep their bytes.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << quarrow::DecodeFileName(
            QByteArrayView(argv[i], qsizetype(std::strlen(argv[i]))));

    const quarrow::ParsedFindArguments parsed = quarrow::ParseFindArguments(arguments);
    if (!parsed.error.isEmpty()) {
        // The error quotes arguments, which may hold terminal controls.
        std::fprintf(stderr, "quarrow-find: %s\nTry 'quarrow-find --help'.\n",
                     quarrow::TerminalSafeName(quarrow::EncodeFileName(parsed.error)).constData());
        return quarrow::FindTrouble;
    }
    quarrow::FindStreams streams;
#ifdef Q_OS_UNIX
    streams.showProgress = ::isatty(STDERR_FILENO) == 1;
    streams.terminalOut = ::isatty(STDOUT_FILENO) == 1;
#endif
    return quarrow::RunFind(parsed.options, streams);
}
