// The loads the library asks the engine for, one at a time. Asked for a load while the one before
// it has not started yet, the engine now and then takes both and never sends the navigation's
// request: no commit, no failure, no end. So a load is asked for only once the engine has started
// the one before it or let it go; until then the newest URL waits, and a URL it replaces is never
// asked for. Pure rules, fed with what the engine reports.
#pragma once

#include <optional>
#include <string>

namespace NorvUtils::UIUtils {

class LoadRequests {
public:
    // The URL to ask the engine for now, or nothing when it waits for the load before it.
    std::optional<std::string> request(std::string url);
    // The engine started the load it was asked for, went on with it or let it go: the URL that
    // waited, to ask for now.
    std::optional<std::string> released();
    // Around the engine call that asks for a load: what the engine reports during it is about the
    // load it replaces, not the one asked for.
    void asking(bool underWay);
    // A new web view: it has been asked for nothing.
    void reset();

private:
    bool mAwaitingStart = false;
    bool mAsking = false;
    std::optional<std::string> mWaiting;
};

}  // namespace NorvUtils::UIUtils
