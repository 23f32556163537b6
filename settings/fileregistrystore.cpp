#include "fileregistrystore.h"

#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace quarrow {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "quarrow.settings")

// A settings file is a few kilobytes; anything far larger is not ours to load into memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

/** Short forms of the roots, accepted when reading files written by hand. */
QString shortRootName(const QString &root)
{
    if (root == QLatin1String("HKEY_CURRENT_USER"))
        return QStringLiteral("HKCU");
    if (root == QLatin1String("HKEY_LOCAL_MACHINE"))
        return QStringLiteral("HKLM");
    return root;
}

} // namespace

FileRegistryStore::FileRegistryStore(const QString &path, const QString &rootName)
    : m_path(path), m_rootName(rootName)
{
}

FileRegistryStore::LoadResult FileRegistryStore::load()
{
    m_keys = {};
    m_written.clear();
    m_loaded = readFile();
    return m_loaded;
}

FileRegistryStore::LoadResult FileRegistryStore::readFile()
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return LoadResult::Missing;
    QFile file(m_path);
    // Only a regular file is opened: a pipe or device at this path would block or never end.
    if (!info.isFile() || info.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return LoadResult::Unreadable;
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize)
        return LoadResult::Unreadable;
    auto keys = ParseRegFile(bytes);
    if (!keys)
        return LoadResult::TooLarge;
    m_keys = std::move(*keys);
    return LoadResult::Loaded;
}

QString FileRegistryStore::fullPath(const QString &key) const
{
    return m_rootName + u'\\' + key;
}

qsizetype FileRegistryStore::findKey(const QString &key) const
{
    // Of a key written both ways, the first in the file counts.
    const qsizetype full = m_keys.indexOf(fullPath(key));
    const qsizetype abbreviated = m_keys.indexOf(shortRootName(m_rootName) + u'\\' + key);
    if (full < 0 || abbreviated < 0)
        return qMax(full, abbreviated);
    return qMin(full, abbreviated);
}

std::optional<RegistryValue> FileRegistryStore::value(const QString &key, const QString &name) const
{
    const qsizetype index = findKey(key);
    if (index < 0)
        return std::nullopt;
    const RegistryValue *value = m_keys.at(index).value(name);
    return value ? std::optional<RegistryValue>(*value) : std::nullopt;
}

bool FileRegistryStore::setValue(const QString &key, const QString &name,
                                 const RegistryValue &value)
{
    qsizetype index = findKey(key);
    if (index < 0) {
        m_keys.key(fullPath(key));
        index = m_keys.keys().size() - 1;
    }
    m_keys.at(index).setValue(name, value);
    m_written.insert(writtenName(index, name));
    return true;
}

QString FileRegistryStore::writtenName(qsizetype key, const QString &name)
{
    return QString::number(key) + u'\\' + name.toCaseFolded();
}

RegFileKeys FileRegistryStore::fittedKeys() const
{
    if (RegFileEntryCount(m_keys) <= kMaxRegFileEntries)
        return m_keys;
    // Written in full, the file would be one the next start refuses: the values of other
    // programs that come last give way to ours.
    qsizetype dropped = 0;
    RegFileKeys fitted = FitRegFileKeys(
        m_keys, kMaxRegFileEntries,
        [this](qsizetype key, const QString &name) {
            return m_written.contains(writtenName(key, name));
        },
        &dropped);
    qCWarning(lcSettings,
              "%s: %lld keys and values of other programs left out, so that the file holds "
              "no more than %lld",
              qUtf8Printable(m_path), static_cast<long long>(dropped),
              static_cast<long long>(kMaxRegFileEntries));
    return fitted;
}

bool FileRegistryStore::commit()
{
    if (m_loaded == LoadResult::Unreadable || m_loaded == LoadResult::TooLarge)
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return WriteFileAtomically(m_path, FormatRegFile(fittedKeys()));
}

} // namespace quarrow
