/*
 * Answers a request for help or version text from argv alone; otherwise it splits the arguments
 * between Qt and the program, builds the main window from the file arguments and runs the event
 * loop. The splitter is declared before the application, so it outlives it and its argument array
 * stays valid. Its file list is read only once the application has taken its options.
 */
#include "plainmessage.h"
#include "programarguments.h"
#include "quarrowapplication.h"
#include "signalbridge.h"
#include "tquarrow_form1.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

/**
 * The text --help or --version asks for, or nothing when the window is to open. Read from
 * argv before any QApplication exists, so it works without a display.
 */
std::optional<const char *> informationRequested(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        // After the separator everything is a file name: "quarrow -- --help" opens the window.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return "Usage: quarrow [FILE|FOLDER]...\n"
                   "Finds image files by their properties: opens a window whose file list\n"
                   "holds the files given and the image files in the folders given.\n"
                   "\n"
                   "  -h, --help   print this help and exit\n"
                   "  --version    print the version and exit\n"
                   "\n"
                   "To search from the command line, see quarrow-find --help.\n";
        if (std::strcmp(argv[i], "--version") == 0)
            return "quarrow " QUARROW_VERSION "\n";
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<const char *> text = informationRequested(argc, argv)) {
        std::fputs(*text, stdout);
        return 0;
    }
    quarrow::ProgramArguments arguments(argc, argv);
    quarrow::QuarrowApplication app(arguments.qtArgc(), arguments.qtArgv());
    try {
        quarrow::TQuarrow_Form1 form(arguments.files());
        quarrow::CloseOnTerminationSignal(form);
        form.show();
        app.exec();
    } catch (...) {
        // Unwinding has destroyed the window by now, but the application lives outside the try
        // block, so a box can still be shown.
        quarrow::ShowExceptionBox(nullptr, std::current_exception());
    }
    return 0;
}
