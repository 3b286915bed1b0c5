#include "htmlview/engine/gtk/ProxyRegistration.h"

#include <utility>

#include "htmlview/engine/gtk/HTMLViewProxyManager.h"

namespace zivo::engine::gtk {

void ProxyRegistration::join(WebKitWebView* view) {
    HTMLViewProxyManager::addWebViewReference(view);
    mView = view;
}

void ProxyRegistration::replace(WebKitWebView* view) {
    HTMLViewProxyManager::addWebViewReference(view);
    if (WebKitWebView* previous = std::exchange(mView, view)) HTMLViewProxyManager::removeWebViewReference(previous);
}

void ProxyRegistration::leave() {
    if (WebKitWebView* registered = std::exchange(mView, nullptr))
        HTMLViewProxyManager::removeWebViewReference(registered);
}

}  // namespace zivo::engine::gtk
