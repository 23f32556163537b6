#include "fileregistrystore.h"

#include "textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quarrow {

namespace {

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
    m_keys.clear();
    m_unreadable = false;
    const QFileInfo info(m_path);
    if (!info.exists())
        return LoadResult::Missing;
    QFile file(m_path);
    // Only a regular file is opened: a pipe or device at this path would block or never end.
    if (!info.isFile() || info.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return LoadResult::Unreadable;
    }
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxFileSize) {
        m_unreadable = true;
        return LoadResult::Unreadable;
    }
    m_keys = ParseRegFile(bytes);
    return LoadResult::Loaded;
}

QString FileRegistryStore::fullPath(const QString &key) const
{
    return m_rootName + u'\\' + key;
}

qsizetype FileRegistryStore::findKey(const QString &key) const
{
    const QString full = fullPath(key);
    const QString abbreviated = shortRootName(m_rootName) + u'\\' + key;
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].path.compare(full, Qt::CaseInsensitive) == 0 ||
            m_keys[i].path.compare(abbreviated, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

std::optional<RegistryValue> FileRegistryStore::value(const QString &key, const QString &name) const
{
    const qsizetype index = findKey(key);
    if (index < 0)
        return std::nullopt;
    for (const auto &[valueName, value] : m_keys[index].values) {
        if (valueName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool FileRegistryStore::setValue(const QString &key, const QString &name,
                                 const RegistryValue &value)
{
    qsizetype index = findKey(key);
    if (index < 0) {
        m_keys.append({fullPath(key), {}});
        index = m_keys.size() - 1;
    }
    SetRegFileValue(m_keys[index], name, value);
    return true;
}

bool FileRegistryStore::commit()
{
    if (m_unreadable)
        return false;
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return WriteFileAtomically(m_path, FormatRegFile(m_keys));
}

} // namespace quarrow
