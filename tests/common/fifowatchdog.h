#pragma once

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <QByteArray>
#include <thread>
#include <unistd.h>

/**
 * Watches a named pipe from a thread of its own. From @p after on it keeps opening the pipe's
 * write end, which only succeeds while someone holds the read end open; that reader (stuck in
 * open() or read() for ever otherwise) is then let go, and opened() records that the pipe was
 * opened. A test that must never open the pipe fails fast instead of hanging until the CTest
 * timeout.
 */
class FifoWatchdog
{
public:
    explicit FifoWatchdog(QByteArray path,
                          std::chrono::milliseconds after = std::chrono::milliseconds(3000))
        : m_path(std::move(path)), m_thread([this, after] { watch(after); })
    {
    }
    ~FifoWatchdog()
    {
        m_stop = true;
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

    bool opened() const { return m_opened.load(); }

private:
    void watch(std::chrono::milliseconds after)
    {
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (std::chrono::steady_clock::now() - start < after)
                continue;
            const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_opened = true;
                ::close(fd);
            }
        }
    }

    const QByteArray m_path;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_opened = false;
    std::thread m_thread; // last: starts once the members it uses exist
};
