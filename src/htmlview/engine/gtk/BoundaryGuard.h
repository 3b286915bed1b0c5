// The body of every GLib callback and WebKit signal handler of the view engine runs inside this
// guard: nothing thrown may cross into GLib, the host is told once, and the caller gets the
// documented failure value.
#pragma once

#include <type_traits>
#include <utility>

namespace zivo::engine::gtk {

// Logs "<where> failed" at error level through the host's log function.
void LogBoundaryFailure(const char* where) noexcept;

template <typename Result, typename Body>
Result RunGuarded(const char* where, Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        LogBoundaryFailure(where);
        return failure;
    }
}

template <typename Body>
void RunGuarded(const char* where, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
        LogBoundaryFailure(where);
    }
}

}  // namespace zivo::engine::gtk
