#pragma once

#include <utility>

namespace quarrow {

/** Runs a form's show handler on its first show only; the form's showEvent() calls run(). */
class ShowOnce
{
public:
    /** Calls @p handler on the first call only. */
    template <typename Handler> void run(Handler &&handler)
    {
        if (!std::exchange(m_shown, true))
            std::forward<Handler>(handler)();
    }

private:
    bool m_shown = false;
};

} // namespace quarrow
