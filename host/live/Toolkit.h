// What the live host needs of its toolkit where GTK 4 and GTK 3 differ: one implementation per
// toolkit (live/gtk4/, live/gtk3/), chosen by the build. Every other unit of the host is written
// once against these calls and the API both toolkits share. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace zivo::host::toolkit {

// Initialises GTK on its default display; false when none can be opened.
bool initialise();

// A top-level window, referenced by the caller; destroyWindow ends it.
GtkWindow* newWindow();
void destroyWindow(GtkWindow* window);
// `callback(data)` runs when the person asks to close the window, which stays. Returns the
// handler's id for g_signal_handler_disconnect.
unsigned long onCloseRequest(GtkWindow* window, void (*callback)(void*), void* data);
// `callback(keyval, modifiers, data)` sees each key pressed in the window before the widget with the
// focus does (a page takes every key it is given); true from it ends the key there. `modifiers` holds
// only those that shortcuts use (gtk_accelerator_get_default_mod_mask).
void onKeyPress(GtkWindow* window, bool (*callback)(unsigned keyval, GdkModifierType modifiers, void* data),
                void* data);
// Resizes a window, also one that is on screen already.
void resizeWindow(GtkWindow* window, int width, int height);

// Containment: the window's one child, and the children of a box, shown with their parent.
void setWindowChild(GtkWindow* window, GtkWidget* child);
void appendToBox(GtkWidget* box, GtkWidget* child);
void removeFromBox(GtkWidget* box, GtkWidget* child);
// An overlay showing `main`, with children laid over it by their alignment and margins; they do not
// count in its size.
GtkWidget* newOverlay(GtkWidget* main);
void addOverlay(GtkWidget* overlay, GtkWidget* child);
void removeOverlay(GtkWidget* overlay, GtkWidget* child);

// The container a view is placed in (its parentViewPtr): its one child gets its whole area, so the
// view fills it and follows its size.
GtkWidget* newViewSlot();
// What the library placed in the slot, or null.
GtkWidget* slotContent(GtkWidget* slot);

// Activates the action `name` ("prefix.action") that `widget` or a widget around it carries; false
// when there is none of that name.
bool activateAction(GtkWidget* widget, const char* name);

// The widget's allocated size.
int widgetWidth(GtkWidget* widget);
int widgetHeight(GtkWidget* widget);

// Draws a mapped widget as it shows now, at its allocated size `width` x `height`, into `pixels`
// (Cairo's ARGB32 layout, width * 4 bytes a row), in device pixels (the size times the widget's scale
// factor); `width` and `height` become the size drawn. False with `error` set when nothing could be
// drawn.
bool drawWidget(GtkWidget* widget, int& width, int& height, std::vector<unsigned char>& pixels, std::string& error);

}  // namespace zivo::host::toolkit
