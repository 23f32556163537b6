/*
 * Divides the command line in two steps: the constructor chooses what Qt may see, and files()
 * later collects the rest in its original order.
 */
#include "programarguments.h"

#include "filename.h"

#include <cstring>
#include <sys/stat.h>
#include <unordered_set>

namespace quarrow {

namespace {

bool NamesSomething(const char *argument)
{
    struct stat st;
    // lstat does not follow links, so a link whose target is gone still names something.
    return ::lstat(argument, &st) == 0;
}

} // namespace

ProgramArguments::ProgramArguments(int argc, char *argv[])
{
    m_qtArgv.push_back(argv[0]);
    bool afterSeparator = false;
    for (int i = 1; i < argc; ++i) {
        if (!afterSeparator && std::strcmp(argv[i], "--") == 0) {
            afterSeparator = true;
            continue;
        }
        const bool offered = !afterSeparator && !NamesSomething(argv[i]);
        m_arguments.push_back({argv[i], offered});
        if (offered)
            m_qtArgv.push_back(argv[i]);
    }
    m_qtArgc = int(m_qtArgv.size());
    m_qtArgv.push_back(nullptr);
}

QStringList ProgramArguments::files() const
{
    // Qt moves the arguments it leaves to the front of its argv, pointers unchanged.
    const std::unordered_set<const char *> leftByQt(m_qtArgv.begin() + 1,
                                                    m_qtArgv.begin() + m_qtArgc);
    QStringList files;
    for (const Argument &argument : m_arguments) {
        // Pointers are compared, not texts. With "a.png -style fusion", where only a.png exists,
        // Qt is offered the last two and takes both, so the result is a.png.
        if (!argument.offeredToQt || leftByQt.contains(argument.text))
            files << DecodeFileName(argument.text);
    }
    return files;
}

} // namespace quarrow
