// The container a view is placed in (its parentViewPtr): a plain widget whose children all get its
// whole area, so the view fills it and follows its size.
#pragma once

#include <gtk/gtk.h>

namespace zivo::host {

GtkWidget* newViewSlot();

}  // namespace zivo::host
