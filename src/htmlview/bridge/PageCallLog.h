// What a view remembers of its page's bridge calls for the host log: the unknown method names it has
// warned about on the current page, and how many console lines the current second has logged.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>

namespace zivo::bridge {

class PageCallLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr unsigned kConsoleLinesPerSecond = 100;

    explicit PageCallLog(Clock clock = &std::chrono::steady_clock::now);

    // A new document: its unknown method names are warned about again.
    void pageChanged();
    // True the first time the page calls this unknown method name.
    bool firstUnknownCall(const std::string& method);
    // True while the current second has logged fewer than kConsoleLinesPerSecond console lines. When a
    // new second starts with lines held back in the last one, says so in one warning first.
    bool admitConsoleLine();

private:
    Clock mClock;
    std::set<std::string> mWarnedMethods;
    std::chrono::steady_clock::time_point mSecondStart{};
    unsigned mLogged = 0;
    unsigned mHeldBack = 0;
};

}  // namespace zivo::bridge
