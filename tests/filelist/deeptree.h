#pragma once

#include <fcntl.h>
#include <QFile>
#include <QList>
#include <QString>
#include <sys/stat.h>
#include <unistd.h>

namespace deeptree {

/**
 * Makes a chain of @p depth folders named @p name under @p root, each relative to its parent
 * so that it may reach deeper than any path the system takes, with a file "f.jpg" in the
 * folders at the depths @p withFile. False when a step fails.
 */
inline bool makeChain(const QString &root, const char *name, int depth, const QList<int> &withFile)
{
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    for (int level = 1; fd >= 0 && level <= depth; ++level) {
        const int child =
            ::mkdirat(fd, name, 0755) == 0 ? ::openat(fd, name, O_RDONLY | O_DIRECTORY) : -1;
        ::close(fd);
        fd = child;
        if (fd >= 0 && withFile.contains(level)) {
            const int file = ::openat(fd, "f.jpg", O_CREAT | O_WRONLY, 0644);
            ::close(file);
        }
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

/** Removes what makeChain() made, deepest first, going up through ".." (no long path named). */
inline void removeChain(const QString &root, const char *name)
{
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    int depth = 0;
    for (int child; fd >= 0 && (child = ::openat(fd, name, O_RDONLY | O_DIRECTORY)) >= 0; ++depth) {
        ::close(fd);
        fd = child;
    }
    for (; fd >= 0 && depth > 0; --depth) {
        ::unlinkat(fd, "f.jpg", 0);
        const int parent = ::openat(fd, "..", O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = parent;
        if (fd >= 0)
            ::unlinkat(fd, name, AT_REMOVEDIR);
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace deeptree
