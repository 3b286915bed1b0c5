// Fixed waits of the tests, stretched in sanitizer builds: instrumented code (and, under
// ThreadSanitizer, every GLib and WebKit call it watches) runs several times slower, and a wait that
// ends too early would make a test pass or fail by chance.
#pragma once

#include <chrono>

#ifndef ZIVO_TEST_WAIT_SCALE
#define ZIVO_TEST_WAIT_SCALE 1
#endif

namespace zivo::test {

constexpr std::chrono::milliseconds scaledWait(std::chrono::milliseconds wait) { return wait * ZIVO_TEST_WAIT_SCALE; }

}  // namespace zivo::test
