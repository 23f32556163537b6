#include "folderwalk.h"

#include "filename.h"
#include "kernelfs.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unordered_set>
#include <vector>

namespace quarrow {

namespace {

using Clock = std::chrono::steady_clock;

// Identifies a folder however it was reached; the inode number alone is not enough, since two file
// systems may use the same one.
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
        // The shift keeps equal device and inode numbers from cancelling out in the exclusive or.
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
// On a kernel file system links are passed over: those of /proc lead to every process's root
// and working folder, those of /sys round its tree again and again.
Kind kindOf(int dirFd, const dirent *de, bool kernelFileSystem)
{
    switch (de->d_type) {
    case DT_DIR:
        return Kind::Folder;
    case DT_REG:
        return Kind::File;
    case DT_LNK:
        if (kernelFileSystem)
            return Kind::Skip;
        [[fallthrough]];
    case DT_UNKNOWN: {
        struct stat st;
        if (kernelFileSystem)
            return fstatat(dirFd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? kindOfStat(st)
                                                                             : Kind::Skip;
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

// A name as listed: its bytes live in the folder's name buffer.
struct Entry
{
    // An offset and not a pointer, because the name buffer may move in memory while names are
    // still being appended.
    std::uint32_t offset;
    std::uint32_t length;
    bool folder;
};

// One folder being listed: its entries in walk order and the next one to take.
struct Frame
{
    std::string path; ///< as stored, with a trailing separator
    dev_t device = 0;
    bool kernelFileSystem = false;
    std::string names;
    std::vector<Entry> entries;
    bool ascii = true; ///< every name is ASCII
    std::size_t next = 0;

    std::string_view name(const Entry &e) const { return {names.data() + e.offset, e.length}; }
};

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// The order of names upper-cased unit by unit, for names that are all ASCII.
bool asciiBefore(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char x = upperAscii(a[i]), y = upperAscii(b[i]);
        if (x != y)
            return x < y;
    }
    // With one name a prefix of the other, the shorter goes first. At equal length the exact bytes
    // decide, so "A.txt" comes before "a.txt".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Upper-casing each UTF-16 unit on its own gives one fixed order on every platform. For ASCII
// names that is the order of asciiBefore(), which needs no text made.
void sortEntries(Frame &frame)
{
    auto &entries = frame.entries;
    if (frame.ascii) {
        std::sort(entries.begin(), entries.end(), [&frame](const Entry &a, const Entry &b) {
            return asciiBefore(frame.name(a), frame.name(b));
        });
        return;
    }
    struct Keyed
    {
        QString key;
        QString name;
        Entry entry;
    };
    // Decoded names and keys are made once per entry here, not again in each comparison of the
    // sort.
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const Entry &e : entries) {
        const std::string_view bytes = frame.name(e);
        QString name = DecodeFileName(bytes);
        QString key(name.size(), Qt::Uninitialized);
        std::transform(name.begin(), name.end(), key.begin(),
                       [](QChar c) { return QChar(QChar::toUpper(c.unicode())); });
        keyed.push_back({std::move(key), std::move(name), e});
    }
    // Names equal but for case keep their exact order.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const int c = QStringView(a.key).compare(QStringView(b.key));
        return c != 0 ? c < 0 : a.name < b.name;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries[i] = keyed[i].entry;
}

QString shownPath(const std::string &path)
{
    return DecodeFileName(path);
}

class Walker
{
public:
    Walker(const MaskList &masks, bool recurse, const FoundFile &found, const WalkControl &control)
        : m_masks(masks), m_recurse(recurse), m_found(found), m_control(control)
    {
    }

    bool run(std::string_view folder)
    {
        // An empty folder becomes "/" and "/data" becomes "/data/", so later code can append names
        // directly. The next line may call back() because the path is never empty here.
        std::string path = folder.empty() ? std::string("/") : std::string(folder);
        if (path.back() != '/')
            path += '/';
        walk(std::move(path));
        return !cancelled();
    }

private:
    bool cancelled() const
    {
        // Relaxed order is enough: the flag only asks for a stop and publishes no other data.
        return m_control.cancel && m_control.cancel->load(std::memory_order_relaxed);
    }

    void report(const Frame &frame)
    {
        if (!m_control.progress)
            return;
        const Clock::time_point now = Clock::now();
        // The first report has no earlier time to compare with, so m_reported lets it through. The
        // path is decoded only after this test, which keeps suppressed reports cheap.
        if (m_reported && now - m_lastReport < m_control.interval)
            return;
        m_reported = true;
        m_lastReport = now;
        m_control.progress({shownPath(frame.path), m_folderEntries});
    }

    // Opens the folder of @p frame and lists it, sorted. A sub-folder (one with a @p parent)
    // is not entered when it lies on a kernel file system other than its parent's.
    bool open(Frame &frame, const Frame *parent)
    {
        if (cancelled())
            return false;
        DIR *dir = opendir(frame.path.c_str());
        if (!dir) {
            if (errno == ENAMETOOLONG && m_control.pathTooLong)
                m_control.pathTooLong(shownPath(frame.path));
            return false;
        }
        struct stat st;
        bool enter = fstat(dirfd(dir), &st) == 0;
        if (enter) {
            const bool ownDevice = !parent || st.st_dev != parent->device;
            frame.device = st.st_dev;
            frame.kernelFileSystem =
                ownDevice ? IsKernelFileSystem(dirfd(dir), st.st_dev) : parent->kernelFileSystem;
            enter = !(parent && ownDevice && frame.kernelFileSystem) &&
                    m_entered.insert({st.st_dev, st.st_ino}).second;
        }
        if (enter)
            list(dir, frame);
        closedir(dir);
        if (enter)
            sortEntries(frame);
        return enter;
    }

    void list(DIR *dir, Frame &frame)
    {
        while (const dirent *de = readdir(dir)) {
            const char *name = de->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) {
                ++m_folderEntries;
                continue;
            }
            const Kind kind = kindOf(dirfd(dir), de, frame.kernelFileSystem);
            if (kind == Kind::Skip)
                continue;
            const std::size_t length = std::strlen(name);
            frame.ascii = frame.ascii && std::all_of(name, name + length, [](char c) {
                              return static_cast<unsigned char>(c) < 0x80;
                          });
            frame.entries.push_back(
                {std::uint32_t(frame.names.size()), std::uint32_t(length), kind == Kind::Folder});
            frame.names.append(name, length);
            if ((frame.entries.size() & 1023) == 0 && cancelled())
                break;
        }
    }

    // Depth first with a stack of its own: a sub-folder's files come where its entry is met.
    void walk(std::string path)
    {
        std::vector<Frame> stack(1);
        stack.back().path = std::move(path);
        if (!open(stack.back(), nullptr))
            return;
        report(stack.back());
        while (!stack.empty() && !cancelled()) {
            Frame &top = stack.back();
            if (top.next == top.entries.size()) {
                stack.pop_back();
                if (!stack.empty())
                    report(stack.back());
                continue;
            }
            const Entry &e = top.entries[top.next++];
            const std::string_view name = top.name(e);
            if (e.folder) {
                ++m_folderEntries;
                if (m_recurse && enterChild(stack, name))
                    continue;
            } else if (m_masks.matchesName(name)) {
                m_file.assign(top.path).append(name);
                m_found(m_file);
            }
            report(top);
        }
    }

    bool enterChild(std::vector<Frame> &stack, std::string_view name)
    {
        Frame child;
        child.path.reserve(stack.back().path.size() + name.size() + 1);
        child.path.append(stack.back().path).append(name).push_back('/');
        if (!open(child, &stack.back()))
            return false;
        report(child);
        stack.push_back(std::move(child));
        return true;
    }

    // References to the caller's objects: a Walker must not outlive the call that supplied them.
    const MaskList &m_masks;
    const bool m_recurse;
    const FoundFile &m_found;
    const WalkControl &m_control;
    std::unordered_set<FolderId, FolderIdHash> m_entered;
    std::string m_file; ///< the path handed to m_found, kept to reuse its memory
    std::uint64_t m_folderEntries = 0;
    bool m_reported = false;
    Clock::time_point m_lastReport;
};

} // namespace

bool WalkFolder(std::string_view folder, const MaskList &masks, bool includeSubFolders,
                const FoundFile &found, const WalkControl &control)
{
    return Walker(masks, includeSubFolders, found, control).run(folder);
}

FoundFile AppendingTo(QStringList &out)
{
    // The returned function keeps a reference to out, so the list has to outlive it.
    return [&out](std::string_view path) { out.append(DecodeFileName(path)); };
}

bool ScanFolder(const QString &folder, const MaskList &masks, bool includeSubFolders,
                QStringList &out, const WalkControl &control)
{
    // The temporary string behind the view lives until the whole call has returned.
    return WalkFolder(EncodeFileName(folder).toStdString(), masks, includeSubFolders,
                      AppendingTo(out), control);
}

bool AnyMatchInSubFolders(const QString &folder, const MaskList &masks, const WalkControl &control)
{
    std::atomic<bool> stop = false;
    bool found = false;
    WalkControl untilFirst = control;
    untilFirst.cancel = &stop;
    untilFirst.progress = [&stop, &control](const WalkProgress &progress) {
        if (control.cancel && control.cancel->load(std::memory_order_relaxed))
            stop = true;
        if (control.progress)
            control.progress(progress);
    };
    const std::string top = EncodeFileName(folder).toStdString();
    WalkFolder(
        top, masks, true,
        [&](std::string_view path) {
            // The folder's own files are not below it: only a path with a separator after the
            // folder's part names a file of a sub-folder.
            if (path.find('/', std::min(path.size(), top.size() + 1)) != path.npos) {
                found = true;
                stop = true;
            }
        },
        untilFirst);
    return found;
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
    // 99 entries give 99, 100 give 1, 198 give 99 and 199 give 1 again: after the first pass the
    // cycle is 99 steps long and leaves out 0.
    return int((folderEntries - 100) % 99) + 1;
}

} // namespace quarrow
