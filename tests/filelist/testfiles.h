#pragma once

#include <QDir>
#include <QFile>
#include <QTest>

// Creates @p root and, under it, the files and folders (entries ending in "/") listed.
inline void MakeFiles(const QString &root, const QStringList &entries)
{
    QVERIFY(QDir().mkpath(root));
    for (const QString &e : entries) {
        if (e.endsWith(u'/')) {
            QVERIFY(QDir(root).mkpath(e));
        } else {
            QFile f(root + u'/' + e);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
}
