#include "folderwalk.h"

#include "filename.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QStringBuilder>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace quarrow {

namespace {

using Clock = std::chrono::steady_clock;

struct Entry
{
    QString name;
    QString key; ///< the name upper-cased unit by unit
    bool folder = false;
};

struct FolderId
{
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId &) const = default;
};

struct FolderIdHash
{
    size_t operator()(const FolderId &id) const
    {
        return std::hash<unsigned long long>()(id.ino) ^
               (std::hash<unsigned long long>()(id.dev) << 1);
    }
};

enum class Kind
{
    Folder,
    File,
    Skip
};

Kind kindOfStat(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (S_ISREG(st.st_mode))
        return Kind::File;
    return Kind::Skip;
}

// Links are followed; a dangling link is listed as a file, like any other name in the folder.
Kind kindOf(int dirFd, const dirent *de)
{
    switch (de->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN: {
        struct stat st;
        if (fstatat(dirFd, de->d_name, &st, 0) == 0)
            return kindOfStat(st);
        if (fstatat(dirFd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            return Kind::File;
        return Kind::Skip;
    }
    default:
        return Kind::Skip;
    }
}

// Upper-casing each UTF-16 unit on its own gives one fixed order on every platform.
QString sortKey(const QString &name)
{
    QString key(name.size(), Qt::Uninitialized);
    QChar *out = key.data();
    for (QChar c : name)
        *out++ = QChar(QChar::toUpper(c.unicode()));
    return key;
}

QString trimmedPath(QString path)
{
#ifdef Q_OS_WIN
    // The Windows file API drops trailing blanks itself; elsewhere they belong to the name.
    return path.trimmed();
#else
    return path;
#endif
}

class Walker
{
public:
    Walker(const MaskList &masks, bool recurse, QStringList &out, const WalkControl &control)
        : m_masks(masks), m_recurse(recurse), m_out(out), m_control(control)
    {
    }

    bool run(const QString &folder)
    {
        QString text = folder.isEmpty() ? QStringLiteral("/") : folder;
        if (!text.endsWith(u'/'))
            text += u'/';
        walk(EncodeFileName(text), text);
        return !cancelled();
    }

private:
    bool cancelled() const
    {
        return m_control.cancel && m_control.cancel->load(std::memory_order_relaxed);
    }

    void report(const QString &folder)
    {
        if (!m_control.progress)
            return;
        const Clock::time_point now = Clock::now();
        if (m_reported && now - m_lastReport < m_control.interval)
            return;
        m_reported = true;
        m_lastReport = now;
        m_control.progress({folder, m_folderEntries});
    }

    bool read(const QByteArray &path, std::vector<Entry> &entries)
    {
        DIR *dir = opendir(path.constData());
        if (!dir)
            return false;
        struct stat st;
        if (fstat(dirfd(dir), &st) != 0 || !m_entered.insert({st.st_dev, st.st_ino}).second) {
            closedir(dir);
            return false;
        }
        while (const dirent *de = readdir(dir)) {
            if (std::strcmp(de->d_name, ".") == 0 || std::strcmp(de->d_name, "..") == 0) {
                ++m_folderEntries;
                continue;
            }
            const Kind kind = kindOf(dirfd(dir), de);
            if (kind == Kind::Skip)
                continue;
            QString name = DecodeFileName(de->d_name);
            QString key = sortKey(name);
            entries.push_back({std::move(name), std::move(key), kind == Kind::Folder});
            if ((entries.size() & 1023) == 0 && cancelled())
                break;
        }
        closedir(dir);
        return true;
    }

    static void sortEntries(std::vector<Entry> &entries)
    {
        // Names equal but for case keep their exact order.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            const int c = QStringView(a.key).compare(QStringView(b.key));
            return c != 0 ? c < 0 : a.name < b.name;
        });
    }

    void walk(const QByteArray &path, const QString &text)
    {
        std::vector<Entry> entries;
        if (cancelled() || !read(path, entries))
            return;
        sortEntries(entries);
        report(text);
        for (const Entry &e : entries) {
            if (cancelled())
                return;
            if (e.folder) {
                ++m_folderEntries;
                if (m_recurse)
                    walk(path % EncodeFileName(e.name) % '/', text % e.name % u'/');
            } else if (m_masks.matches(e.name)) {
                m_out.append(trimmedPath(text % e.name));
            }
            report(text);
        }
    }

    const MaskList &m_masks;
    const bool m_recurse;
    QStringList &m_out;
    const WalkControl &m_control;
    std::unordered_set<FolderId, FolderIdHash> m_entered;
    std::uint64_t m_folderEntries = 0;
    bool m_reported = false;
    Clock::time_point m_lastReport;
};

} // namespace

bool ScanFolder(const QString &folder, const MaskList &masks, bool includeSubFolders,
                QStringList &out, const WalkControl &control)
{
    return Walker(masks, includeSubFolders, out, control).run(folder);
}

bool ScanFolderTree(const QString &folder, const MaskList &masks, QStringList &out,
                    const WalkControl &control)
{
    return ScanFolder(folder, masks, true, out, control);
}

int ActivityBarPosition(std::uint64_t folderEntries)
{
    if (folderEntries < 100)
        return int(folderEntries);
    return int((folderEntries - 100) % 99) + 1;
}

} // namespace quarrow
