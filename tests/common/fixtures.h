#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

/**
 * Declares @p folder as the shared fixtures folder (QUARROW_FIXTURES) once it is known to hold
 * @p relative. Otherwise the test function skips with the reason, or fails when run in CI
 * (CI=true), where missing fixtures must not pass as a skip.
 */
#define QUARROW_REQUIRE_FIXTURES(folder, relative)                                                 \
    const QString folder = qEnvironmentVariable("QUARROW_FIXTURES");                               \
    do {                                                                                           \
        if (folder.isEmpty() || !QFile::exists(folder + u'/' + QStringLiteral(relative))) {        \
            const QByteArray reason = "QUARROW_FIXTURES (\"" + folder.toLocal8Bit() +              \
                                      "\") holds no " + QByteArray(relative);                      \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                QFAIL(reason.constData());                                                         \
            QSKIP(reason.constData());                                                             \
        }                                                                                          \
    } while (false)
