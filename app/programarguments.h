#pragma once

#include <QStringList>
#include <vector>

namespace quarrow {

/**
 * The command line shared between Qt and the program. Qt reads its own options (-platform,
 * -stylesheet, ...) anywhere in what it is given, so it is given only the program's name and the
 * arguments before the first "--" that name nothing on disk; the arguments after "--", and
 * every argument that names a file or folder, are the program's alone. Whatever Qt leaves of
 * its share is the program's too.
 */
class ProgramArguments
{
public:
    /** Splits @p argv, which must outlive this object and the application given qtArgv(). */
    ProgramArguments(int argc, char *argv[]);

    /** The argument count for QApplication, which it lowers as it takes its options. */
    int &qtArgc() { return m_qtArgc; }
    /** The arguments for QApplication, which it edits in place. */
    char **qtArgv() { return m_qtArgv.data(); }

    /**
     * The file and folder arguments in the order given (names that are not UTF-8 kept, see
     * DecodeFileName), the first "--" left out; called after QApplication took its options.
     */
    QStringList files() const;

private:
    struct Argument
    {
        char *text;
        bool offeredToQt;
    };
    std::vector<Argument> m_arguments;
    std::vector<char *> m_qtArgv; ///< null-terminated, as argv is
    int m_qtArgc = 0;
};

} // namespace quarrow
