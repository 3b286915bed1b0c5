#include "htmlview/engine/gtk/SharedWebProcesses.h"

#include <algorithm>
#include <vector>

namespace zivo::engine::gtk {

namespace {

struct ListedView {
    std::string owner;
    WebKitWebView* view;
};

// In listing order, so a new view is related to its owner's oldest live view.
std::vector<ListedView>& listedViews() {
    static auto* views = new std::vector<ListedView>;
    return *views;
}

WebKitWebView* viewToShareWith(const std::string& owner, const toolkit::EngineSession& session) {
    if (owner.empty()) return nullptr;
    for (const ListedView& listed : listedViews()) {
        if (listed.owner == owner && toolkit::SessionOfView(listed.view) == session) return listed.view;
    }
    return nullptr;
}

}  // namespace

WebKitWebView* NewWebViewOfOwner(const std::string& owner, const toolkit::EngineSession& session,
                                 WebKitUserContentManager* content, WebKitSettings* settings) {
    return toolkit::NewWebView(session, viewToShareWith(owner, session), content, settings);
}

void SharedProcessListing::join(const std::string& owner, WebKitWebView* view) {
    leave();
    if (owner.empty() || !view) return;
    listedViews().push_back({owner, view});
    mView = view;
}

void SharedProcessListing::leave() {
    if (!mView) return;
    auto& views = listedViews();
    views.erase(
        std::remove_if(views.begin(), views.end(), [&](const ListedView& listed) { return listed.view == mView; }),
        views.end());
    mView = nullptr;
}

}  // namespace zivo::engine::gtk
