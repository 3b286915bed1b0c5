// What differs between the two builds of the engine: GTK 4 with WebKitGTK 6.0 (gtk4/) and GTK 3
// with WebKitGTK 4.1 (gtk3/). Each toolkit's folder implements these few calls; every other engine
// unit is written once against them and the API both WebKit versions share. Main thread only.
#pragma once

#include <gtk/gtk.h>

#if ZIVO_GTK_MAJOR == 3
#include <webkit2/webkit2.h>
#else
#include <webkit/webkit.h>
#endif

#include <string>

namespace zivo::engine::gtk::toolkit {

// The library a host of this toolkit loads, and the one for hosts of the other toolkit.
const char* LibraryName();
const char* OtherLibraryName();
// True when the process has the other GTK major version loaded: the two cannot share a process.
bool OtherToolkitLoaded();
// True once the host has initialised GTK with a display.
bool Initialized();

// True when `candidate` is a top-level window of this process or a widget inside one. Only addresses
// are compared: a candidate that is no widget at all (any number a host may send) is never touched.
bool IsWidgetInAWindow(const void* candidate);

// Widget containment. A window holds one child; other containers hold the view filling them.
GtkWidget* WindowChild(GtkWidget* window);
void SetWindowChild(GtkWidget* window, GtkWidget* child);
bool CanHoldChild(GtkWidget* container);
void AddChild(GtkWidget* container, GtkWidget* child);
// `child` goes where `sibling` is; `sibling` leaves.
void ReplaceChild(GtkWidget* container, GtkWidget* sibling, GtkWidget* child);
void RemoveChild(GtkWidget* container, GtkWidget* child);
int WidgetWidth(GtkWidget* widget);
int WidgetHeight(GtkWidget* widget);
// Switches off every drop target of the view, so a drop never reaches the page.
void RefuseDrops(GtkWidget* view);

// Where a view's cookies, cache and connections live: its web context, and the network session
// (GTK 4) or website data manager (GTK 3) behind it. Views with equal sessions can share a process.
struct EngineSession {
    WebKitWebContext* context = nullptr;
    GObject* network = nullptr;
    bool operator==(const EngineSession&) const = default;
};

// The session of a view of `origin` (the Origin value its web process extension sends): the
// library's ephemeral one of that generation when private, otherwise the persistent default.
// Made on first use and kept for the life of the process.
EngineSession SessionForView(const std::string& origin, bool privateBrowsing, unsigned generation);
EngineSession SessionOfView(WebKitWebView* view);
// The session's proxy: `proxyUrl` for every request, or the system's settings when it is null.
void SetSessionProxy(const EngineSession& session, const char* proxyUrl);
// A new view in `session`, or related to `related` (sharing its process and session) when given.
WebKitWebView* NewWebView(const EngineSession& session, WebKitWebView* related, WebKitUserContentManager* content,
                          WebKitSettings* settings);
// The object whose "download-started" signal tells of the view's downloads.
GObject* DownloadSource(WebKitWebView* view);

// Points a new web context at the web process extension in `folder`, started with `userData`.
void LoadWebExtension(WebKitWebContext* context, const char* folder, GVariant* userData);

}  // namespace zivo::engine::gtk::toolkit
