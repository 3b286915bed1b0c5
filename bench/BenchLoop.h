// The clock of the web view programs and the way they wait: the default main context runs until a
// condition holds or a limit passes. GLib only, so both toolkits' programs share it.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace zivo::bench {

using Clock = std::chrono::steady_clock;

inline double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Runs the default main context until `done` holds; false after `limit`.
inline bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = Clock::now() + limit;
    // Wakes the loop now and then, so that the limit holds when nothing else happens.
    const guint waker = g_timeout_add(
        100, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    bool met = true;
    while (!done()) {
        if (Clock::now() > end) {
            met = false;
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    g_source_remove(waker);
    return met;
}

}  // namespace zivo::bench
