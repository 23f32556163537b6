#include "folderwalk.h"

#include "filename.h"
#include "kernelfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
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

// One folder being listed: its entries in walk order and the next one to take.
struct Frame
{
    QByteArray path; ///< encoded, with a trailing separator
    QString text;    ///< as shown and stored, with a trailing separator
    dev_t device = 0;
    std::vector<Entry> entries;
    std::size_t next = 0;
};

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

    // Opens the folder of @p frame and lists it, sorted. A sub-folder (one with a
    // @p parentDevice) is not entered when it lies on a kernel file system.
    bool open(Frame &frame, std::optional<dev_t> parentDevice)
    {
        if (cancelled())
            return false;
        DIR *dir = opendir(frame.path.constData());
        if (!dir) {
            if (errno == ENAMETOOLONG && m_control.pathTooLong)
                m_control.pathTooLong(frame.text);
            return false;
        }
        struct stat st;
        const bool enter = fstat(dirfd(dir), &st) == 0 &&
                           !(parentDevice && st.st_dev != *parentDevice &&
                             IsKernelFileSystem(dirfd(dir), st.st_dev)) &&
                           m_entered.insert({st.st_dev, st.st_ino}).second;
        if (enter) {
            frame.device = st.st_dev;
            list(dir, frame.entries);
        }
        closedir(dir);
        if (enter)
            sortEntries(frame.entries);
        return enter;
    }

    void list(DIR *dir, std::vector<Entry> &entries)
    {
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
    }

    static void sortEntries(std::vector<Entry> &entries)
    {
        // Names equal but for case keep their exact order.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            const int c = QStringView(a.key).compare(QStringView(b.key));
            return c != 0 ? c < 0 : a.name < b.name;
        });
    }

    // Depth first with a stack of its own: a sub-folder's files come where its entry is met.
    void walk(const QByteArray &path, const QString &text)
    {
        std::vector<Frame> stack(1);
        stack.back().path = path;
        stack.back().text = text;
        if (!open(stack.back(), std::nullopt))
            return;
        report(text);
        while (!stack.empty() && !cancelled()) {
            Frame &top = stack.back();
            if (top.next == top.entries.size()) {
                stack.pop_back();
                if (!stack.empty())
                    report(stack.back().text);
                continue;
            }
            const Entry &e = top.entries[top.next++];
            if (e.folder) {
                ++m_folderEntries;
                if (m_recurse && enterChild(stack, e))
                    continue;
            } else if (m_masks.matches(e.name)) {
                m_out.append(trimmedPath(top.text % e.name));
            }
            report(top.text);
        }
    }

    bool enterChild(std::vector<Frame> &stack, const Entry &e)
    {
        const Frame &parent = stack.back();
        Frame child;
        child.path = parent.path % EncodeFileName(e.name) % '/';
        child.text = parent.text % e.name % u'/';
        if (!open(child, parent.device))
            return false;
        report(child.text);
        stack.push_back(std::move(child));
        return true;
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
