// Every callback of the extension runs inside this guard: nothing thrown may cross into WebKit.
// The web process has no host log, so a failure only drops what the callback was doing.
#pragma once

#include <utility>

namespace zivo::webext {

template <typename Body>
void Guarded(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace zivo::webext
