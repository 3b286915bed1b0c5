// The loads the library asks the engine for, one at a time. Asked for a load while the one before
// it has not started yet, or while a load that failed has not ended yet, the engine now and then
// takes both and never sends the navigation's request: no commit, no failure, no end. So a load is
// asked for only once the engine has started the one before it or let it go; until then the newest
// URL waits, and a URL it replaces is never asked for.
//
// The engine's network layer also drops a navigation on its own now and then under load (a
// connection to a server whose certificate it refuses, cancelled before it is judged): a load the
// library asked for that ends so, with nothing asking it to stop, is asked for again once it has
// ended, a few times at most. Pure rules, fed with what the engine reports.
#pragma once

#include <optional>
#include <string>

namespace zivo::engine::gtk {

class LoadRequests {
public:
    // How often one request is asked for again after the engine dropped it. The engine drops
    // about one attempt in four, each on its own (bench/untrusted_tls.sh): eight leave one
    // request in some 100 000 reported as cancelled.
    static constexpr int kRestarts = 8;

    // The URL to ask the engine for now, or nothing when it waits for the load before it.
    std::optional<std::string> request(std::string url);
    // The engine started the load it was asked for, went on with it or let it go: the URL that
    // waited, to ask for now.
    std::optional<std::string> released();
    // The load under way failed: the engine has not let it go until it ends it (released()).
    void failed();
    // Around the engine call that asks for `url`: what the engine reports during it is about the
    // load it replaces, not the one asked for. `again` when it asks for a dropped load once more.
    void asking(bool underWay, const std::string& url = {}, bool again = false);
    // The engine dropped the navigation that started at `startUrl`, nothing having asked it to stop:
    // true when it is asked for again (restart()) instead of being reported.
    bool dropped(const std::string& startUrl);
    // Once the dropped load has ended: the URL to ask for again, unless a newer one was asked for
    // (request() cancels the restart).
    std::optional<std::string> restart();
    // A new web view: it has been asked for nothing.
    void reset();

private:
    bool mAwaitingStart = false;
    bool mEnding = false;
    bool mAsking = false;
    std::optional<std::string> mWaiting;
    std::string mAsked;
    int mRestartsLeft = 0;
    bool mRestartDue = false;
};

}  // namespace zivo::engine::gtk
