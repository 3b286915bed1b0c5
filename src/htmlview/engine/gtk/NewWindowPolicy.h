// What happens to a link or script that asks for a new window: the view never opens one; the URL
// goes to the desktop's default handler, but only for web and mail addresses, so a page cannot
// make the desktop open local files or launch custom URL handlers. A page cannot flood the desktop
// either: each view hands over URLs at a human pace, and mail addresses lose the attachments they
// name (a page must not attach the user's files to a message).
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk {

// True for http, https and mailto URLs (the scheme compared without regard to case).
bool OpensWithSystemOpener(std::string_view url);

// A mailto URL without its attach and attachment query parameters (names compared without regard
// to case, after percent-decoding); any other URL unchanged.
struct MailtoCleaning {
    std::string url;
    unsigned removed = 0;  // how many parameters were taken out
};
MailtoCleaning WithoutMailAttachments(std::string_view url);

// The pace rule of one view, over time points the caller gives: at most one launch a second and
// five a minute; the requests beyond are dropped and counted, and the count falls due for one
// report when the burst of drops has been quiet for a second, or at the next launch.
class NewWindowPace {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kGap = std::chrono::seconds(1);
    static constexpr Clock::duration kWindow = std::chrono::minutes(1);
    static constexpr size_t kPerWindow = 5;
    static constexpr Clock::duration kQuiet = std::chrono::seconds(1);

    struct Decision {
        bool launch = false;
        unsigned reportDropped = 0;  // drops to report now, before this launch
    };
    Decision request(Clock::time_point now);
    // The drops to report when their burst has been quiet long enough by now; 0 when none are due.
    unsigned burstEnded(Clock::time_point now);
    // When the drops not yet reported fall due; nullopt when there are none.
    std::optional<Clock::time_point> reportDue() const;

private:
    std::deque<Clock::time_point> mLaunches;  // those of the last minute, oldest first
    unsigned mDropped = 0;
    Clock::time_point mLastDrop;
};

// The new windows of one view: hands allowed URLs to the desktop opener at the pace above and logs
// what it refuses. Main thread only; its pending report is cancelled with it.
class NewWindowGate {
public:
    NewWindowGate() = default;
    ~NewWindowGate();
    NewWindowGate(const NewWindowGate&) = delete;
    NewWindowGate& operator=(const NewWindowGate&) = delete;

    // The page at pageUrl asked for a new window at url; true when the URL was handed over.
    bool open(std::string_view url, const std::string& pageUrl);

private:
    void reportDropped(unsigned count) const;
    void scheduleReport();
    static gboolean reportThunk(gpointer self) noexcept;

    NewWindowPace mPace;
    std::string mDroppingPage;  // the page whose requests were dropped last
    guint mReportSource = 0;
};

}  // namespace zivo::engine::gtk
