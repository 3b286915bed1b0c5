// The views of one owner share a web process, so that an extra view costs a fraction of a process;
// views of different owners never do, so one owner's pages cannot end another owner's views with
// their process. The engine shares a process only with the view a new one is related to when it is
// made, and the new view then takes that view's web context and network session too: a view is
// related only to a listed view of its owner that already uses the context and session it is meant
// to have. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <string>

namespace zivo::engine::gtk {

// A new web view, related to a listed view of `owner` in that context and session when there is
// one, otherwise in a process of its own. An owner "" shares with no view.
WebKitWebView* NewWebViewOfOwner(const std::string& owner, const toolkit::EngineSession& session,
                                 WebKitUserContentManager* content, WebKitSettings* settings);

// One view's place in the list new views are related from. A view is listed while its process
// runs: it leaves when it is let go or its process ends, so the list never names a view that is
// gone or a process that is not there.
class SharedProcessListing {
public:
    SharedProcessListing() = default;
    ~SharedProcessListing() { leave(); }
    SharedProcessListing(const SharedProcessListing&) = delete;
    SharedProcessListing& operator=(const SharedProcessListing&) = delete;

    // Lists `view` for `owner`, in place of what this listing held; a view without an owner is not
    // listed.
    void join(const std::string& owner, WebKitWebView* view);
    void leave();
    bool listed() const { return mView != nullptr; }

private:
    WebKitWebView* mView = nullptr;
};

}  // namespace zivo::engine::gtk
