#include "htmlview/engine/gtk/SharedWebProcesses.h"

#include <algorithm>
#include <vector>

namespace NorvUtils::UIUtils {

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

WebKitWebView* viewToShareWith(const std::string& owner, WebKitWebContext* context, WebKitNetworkSession* session) {
    if (owner.empty()) return nullptr;
    for (const ListedView& listed : listedViews()) {
        if (listed.owner == owner && webkit_web_view_get_context(listed.view) == context &&
            webkit_web_view_get_network_session(listed.view) == session) {
            return listed.view;
        }
    }
    return nullptr;
}

}  // namespace

WebKitWebView* NewWebViewOfOwner(const std::string& owner, WebKitWebContext* context, WebKitNetworkSession* session,
                                 WebKitUserContentManager* content, WebKitSettings* settings) {
    // A related view takes the other view's context and session; naming them as well is refused.
    if (WebKitWebView* related = viewToShareWith(owner, context, session)) {
        return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                            content, "settings", settings, nullptr));
    }
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "network-session", session,
                                        "user-content-manager", content, "settings", settings, nullptr));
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

}  // namespace NorvUtils::UIUtils
