// Starts the application object as the program does and prints what became of the command
// line: each file argument on a line of its own, then the style sheet Qt took (if any).
#include "filename.h"
#include "programarguments.h"
#include "quarrowapplication.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    quarrow::ProgramArguments arguments(argc, argv);
    quarrow::QuarrowApplication app(arguments.qtArgc(), arguments.qtArgv());
    for (const QString &file : arguments.files())
        std::printf("file %s\n", quarrow::EncodeFileName(file).constData());
    std::printf("style sheet %s\n", app.styleSheet().toUtf8().constData());
    return 0;
}
