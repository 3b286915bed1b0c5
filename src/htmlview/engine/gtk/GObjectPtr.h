// Small owners for GLib objects and signal connections, so that every reference is dropped and
// every handler disconnected when its owner goes away.
#pragma once

#include <glib-object.h>

#include <utility>
#include <vector>

namespace zivo::engine::gtk {

// One strong reference to a GObject (or none).
template <typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    ~GObjectPtr() { reset(); }
    GObjectPtr(const GObjectPtr& other) : mObject(other.mObject) {
        if (mObject) g_object_ref(mObject);
    }
    GObjectPtr(GObjectPtr&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    GObjectPtr& operator=(GObjectPtr other) noexcept {
        std::swap(mObject, other.mObject);
        return *this;
    }

    // Takes over the caller's reference; a floating reference is sunk first.
    static GObjectPtr adopt(T* object) {
        GObjectPtr owner;
        if (object) {
            if (g_object_is_floating(object)) g_object_ref_sink(object);
            owner.mObject = object;
        }
        return owner;
    }
    // Adds a reference of its own.
    static GObjectPtr retain(T* object) {
        GObjectPtr owner;
        if (object) owner.mObject = static_cast<T*>(g_object_ref(object));
        return owner;
    }

    void reset() {
        if (T* object = std::exchange(mObject, nullptr)) g_object_unref(object);
    }
    T* get() const { return mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    T* mObject = nullptr;
};

// Handlers connected to objects that the owner keeps alive; all are disconnected together.
class SignalConnections {
public:
    SignalConnections() = default;
    ~SignalConnections() { disconnectAll(); }
    SignalConnections(const SignalConnections&) = delete;
    SignalConnections& operator=(const SignalConnections&) = delete;

    void add(gpointer instance, gulong handler) {
        if (instance && handler) mHandlers.push_back({GObjectPtr<GObject>::retain(G_OBJECT(instance)), handler});
    }
    void disconnectAll() {
        for (Handler& entry : mHandlers) {
            if (g_signal_handler_is_connected(entry.instance.get(), entry.id)) {
                g_signal_handler_disconnect(entry.instance.get(), entry.id);
            }
        }
        mHandlers.clear();
    }

private:
    struct Handler {
        GObjectPtr<GObject> instance;
        gulong id;
    };
    std::vector<Handler> mHandlers;
};

}  // namespace zivo::engine::gtk
