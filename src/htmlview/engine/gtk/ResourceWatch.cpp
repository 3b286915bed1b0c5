#include "htmlview/engine/gtk/ResourceWatch.h"

#include "htmlview/engine/gtk/BoundaryGuard.h"

namespace zivo::engine::gtk {

void ResourceWatch::watch(WebKitWebResource* resource) {
    if (!resource || mEntries.count(resource)) return;
    Entry entry;
    entry.resource = GObjectPtr<WebKitWebResource>::retain(resource);
    entry.failed = g_signal_connect(resource, "failed", G_CALLBACK(&ResourceWatch::onFailed), this);
    entry.response = g_signal_connect(resource, "notify::response", G_CALLBACK(&ResourceWatch::onResponse), this);
    entry.finished = g_signal_connect(resource, "finished", G_CALLBACK(&ResourceWatch::onFinished), this);
    mEntries.emplace(resource, std::move(entry));
}

void ResourceWatch::disconnect(Entry& entry) {
    for (gulong handler : {entry.failed, entry.response, entry.finished}) {
        if (handler && g_signal_handler_is_connected(entry.resource.get(), handler)) {
            g_signal_handler_disconnect(entry.resource.get(), handler);
        }
    }
}

void ResourceWatch::clear() {
    // Moved out first: a handler may still be running further up the stack.
    std::map<WebKitWebResource*, Entry> entries;
    entries.swap(mEntries);
    for (auto& [resource, entry] : entries) disconnect(entry);
}

void ResourceWatch::forget(WebKitWebResource* resource) {
    auto found = mEntries.find(resource);
    if (found == mEntries.end()) return;
    Entry entry = std::move(found->second);
    mEntries.erase(found);
    disconnect(entry);
}

void ResourceWatch::onFailed(WebKitWebResource* resource, GError* error, gpointer watch) noexcept {
    if (!resource || !watch) return;
    RunGuarded("Reporting a failed resource", [&] {
        auto* self = static_cast<ResourceWatch*>(watch);
        auto found = self->mEntries.find(resource);
        const bool statusReported = found != self->mEntries.end() && found->second.statusReported;
        self->mListener.onResourceFailed(resource, error, statusReported);
    });
}

void ResourceWatch::onResponse(WebKitWebResource* resource, GParamSpec*, gpointer watch) noexcept {
    if (!resource || !watch) return;
    RunGuarded("Examining a response", [&] {
        auto* self = static_cast<ResourceWatch*>(watch);
        // Marked before the listener runs: the listener may clear the watch.
        auto found = self->mEntries.find(resource);
        if (found == self->mEntries.end()) return;
        found->second.statusReported = true;
        const bool reported = self->mListener.onResourceResponse(resource);
        found = self->mEntries.find(resource);
        if (found != self->mEntries.end()) found->second.statusReported = reported;
    });
}

void ResourceWatch::onFinished(WebKitWebResource* resource, gpointer watch) noexcept {
    if (!resource || !watch) return;
    RunGuarded("Ending a resource", [&] { static_cast<ResourceWatch*>(watch)->forget(resource); });
}

}  // namespace zivo::engine::gtk
