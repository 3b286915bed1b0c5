// Follows the resources a web view loads, from start to finish, and tells its listener of each
// failure and response. Holds a reference to each resource it follows; clear() lets go of all of
// them and disconnects every handler. Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <map>

#include "htmlview/engine/gtk/GObjectPtr.h"

namespace zivo::engine::gtk {

class ResourceWatch {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        // `statusReported`: the resource's response was reported already (the engine then often
        // cancels the rest of the load itself).
        virtual void onResourceFailed(WebKitWebResource* resource, const GError* error, bool statusReported) = 0;
        // True when the response was reported.
        virtual bool onResourceResponse(WebKitWebResource* resource) = 0;
    };

    explicit ResourceWatch(Listener& listener) : mListener(listener) {}
    ~ResourceWatch() { clear(); }
    ResourceWatch(const ResourceWatch&) = delete;
    ResourceWatch& operator=(const ResourceWatch&) = delete;

    void watch(WebKitWebResource* resource);
    void clear();

private:
    struct Entry {
        GObjectPtr<WebKitWebResource> resource;
        gulong failed = 0;
        gulong response = 0;
        gulong finished = 0;
        bool statusReported = false;
    };
    static void onFailed(WebKitWebResource* resource, GError* error, gpointer watch) noexcept;
    static void onResponse(WebKitWebResource* resource, GParamSpec*, gpointer watch) noexcept;
    static void onFinished(WebKitWebResource* resource, gpointer watch) noexcept;
    void forget(WebKitWebResource* resource);
    static void disconnect(Entry& entry);

    Listener& mListener;
    std::map<WebKitWebResource*, Entry> mEntries;
};

}  // namespace zivo::engine::gtk
