#include "htmlview/engine/MainThreadRequest.h"

namespace zivo::engine {

namespace {
thread_local const char* tCurrent = nullptr;
}  // namespace

MainThreadRequestName::MainThreadRequestName(const char* name) noexcept : mOuter(tCurrent) { tCurrent = name; }

MainThreadRequestName::~MainThreadRequestName() { tCurrent = mOuter; }

const char* MainThreadRequestName::current() noexcept { return tCurrent; }

}  // namespace zivo::engine
