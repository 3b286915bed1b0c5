// The name of the request the calling thread is serving, for what the main-thread executor logs
// about work that waits for a main loop which does not run.
#pragma once

namespace zivo::engine {

class MainThreadRequestName {
public:
    // `name` must outlive the object; names nest and are restored in reverse.
    explicit MainThreadRequestName(const char* name) noexcept;
    ~MainThreadRequestName();
    MainThreadRequestName(const MainThreadRequestName&) = delete;
    MainThreadRequestName& operator=(const MainThreadRequestName&) = delete;

    // The innermost name on this thread; null when there is none.
    static const char* current() noexcept;

private:
    const char* mOuter;
};

}  // namespace zivo::engine
