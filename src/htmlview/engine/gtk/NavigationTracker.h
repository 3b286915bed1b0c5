// What the main frame's navigations mean for the owner of a view: which load notification each step
// gives, and when the page can take messages. Pure rules over URL texts and error codes, fed with
// the engine's main-frame events in the order the engine gives them.
//
// A navigation that fails before it commits leaves the page shown before it in place; one that
// fails later, or that the engine turns into an empty page of its own ("about:blank" where another
// URL was asked for, as for a port it refuses), leaves no page. Neither is ever a load complete.
#pragma once

#include <cstdint>
#include <string>

#include "htmlview/engine/gtk/LoadClassification.h"

namespace zivo::engine::gtk {

class NavigationTracker {
public:
    struct Outcome {
        LoadReport report;            // Kind::None when there is nothing to report
        std::string loadCompleteUrl;  // "" when the step completes no load
        bool pageGone = false;        // the page that took messages is gone
        bool pageReady = false;       // the page takes messages from now on
        bool loadFailed = false;      // what waited for this navigation's page will not get it
    };

    void started(const std::string& url);
    // The navigation's URL as its main resource names it (it may start from another).
    void redirected(const std::string& url);
    Outcome committed(const std::string& url);
    Outcome failed(const std::string& failingUrl, int32_t code);
    Outcome finished(const std::string& url);
    // The engine ended the web process: the page is gone, whatever was under way.
    Outcome processEnded();

    // The library asked for another load while this one is under way: this one ends, at most, as a
    // cancelled load (the engine reports it replaced in more than one way), never as loaded.
    void overtaken() {
        if (mUnderWay) mOvertaken = true;
    }

    // Whether the library asked for another load while this one was under way.
    bool overtakenByAnother() const { return mOvertaken; }

    // The engine dropped this navigation on its own and it is asked for again: it ends without a
    // report, and what waits for its page goes on waiting.
    void dropped() {
        if (mUnderWay) mFailed = true;
    }

    // The main resource's HTTP status was reported: a later failure of the same load is not a
    // second report.
    void mainStatusReported() { mStatusReported = true; }

    // The URL the navigation under way started at, before any redirect.
    const std::string& startUrl() const { return mStartUrl; }
    // The URL of the navigation under way (its last redirect), "" when none is.
    const std::string& navigationUrl() const { return mUrl; }
    // The URL of the page shown, "" before the first commit.
    const std::string& committedUrl() const { return mCommittedUrl; }

private:
    std::string mStartUrl;
    std::string mUrl;
    std::string mCommittedUrl;
    bool mUnderWay = false;
    bool mCommitted = false;
    bool mFailed = false;
    bool mStatusReported = false;
    bool mOvertaken = false;
};

}  // namespace zivo::engine::gtk
