// Keeping exceptions inside the library's public operations; not installed.
#pragma once

#include <utility>

namespace zivo::utils {

// Runs body and turns any exception into the given failure value, so none leaves a public operation.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return failure;
    }
}

}  // namespace zivo::utils
