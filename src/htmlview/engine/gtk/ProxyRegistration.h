// One view's registration with the process-wide proxy manager (HTMLViewProxyManager), which holds the
// pair for every view and answers the challenges of the views registered with it. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk {

class ProxyRegistration {
public:
    // Registers `view` (once).
    void join(WebKitWebView* view);
    // Registers `view` in place of the view registered before, if any: the new one joins before the
    // old one leaves, so the manager never runs out of views and forgets the pair.
    void replace(WebKitWebView* view);
    void leave();

private:
    WebKitWebView* mView = nullptr;  // the manager holds a reference to it while it is registered
};

}  // namespace zivo::engine::gtk
