#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace hangcheck {

/**
 * Runs @p fn on a thread of its own and waits at most @p bound for it. False when it has not
 * finished by then: the bound is far above any honest run, so only a file that makes a
 * reader loop for minutes exceeds it. @p fn must own what it uses (capture by value), since a
 * thread that is still running is left behind.
 */
template <class Fn> bool finishesWithin(std::chrono::seconds bound, Fn fn)
{
    auto task = std::make_shared<std::packaged_task<void()>>(std::move(fn));
    std::future<void> done = task->get_future();
    std::thread([task] { (*task)(); }).detach();
    return done.wait_for(bound) == std::future_status::ready;
}

} // namespace hangcheck
