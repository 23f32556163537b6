#pragma once

#include "scanjob.h"

#include <atomic>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

/**
 * Holds the next folder walk at its first progress report until the walk is cancelled, for at
 * most a few seconds, so a test can see that closing stops the walk itself rather than only
 * dropping its result.
 */
class HeldWalk
{
public:
    HeldWalk()
    {
        quarrow::ScanJob::setProgressHookForTests(
            [this](const quarrow::ScanJob &job, const quarrow::WalkProgress &) {
                if (!m_held.exchange(true))
                    hold(job);
            });
    }
    ~HeldWalk() { quarrow::ScanJob::setProgressHookForTests({}); }
    HeldWalk(const HeldWalk &) = delete;
    HeldWalk &operator=(const HeldWalk &) = delete;

    bool waitUntilHeld()
    {
        return QTest::qWaitFor([this] { return m_held.load(); }, 10000);
    }
    /** Whether the held walk saw its cancel before the hold ran out. */
    bool cancelSeen() const { return m_cancelSeen.load(); }

private:
    void hold(const quarrow::ScanJob &job)
    {
        QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            if (job.isCancelled()) {
                m_cancelSeen = true;
                return;
            }
            QThread::msleep(1);
        }
    }

    std::atomic<bool> m_held = false;
    std::atomic<bool> m_cancelSeen = false;
};
