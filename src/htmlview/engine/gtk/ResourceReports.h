// What a resource of a view's page tells the view's owner: its failure or its HTTP error response,
// classified (LoadClassification) against the page that loaded it. Kind::None when it tells nothing.
// Main thread only.
#pragma once

#include "htmlview/engine/gtk/Toolkit.h"

#include <string>

#include "htmlview/engine/gtk/LoadClassification.h"

namespace zivo::engine::gtk {

// `statusReported`: the resource's response was reported already; the engine then often stops loading
// the body itself, and that stop is not a second failure.
LoadReport ResourceFailureReport(const std::string& documentUrl, WebKitWebResource* resource, const GError* error,
                                 bool statusReported);

// `mainResource`: the response is the document itself.
LoadReport ResourceResponseReport(const std::string& documentUrl, WebKitWebResource* resource, bool mainResource);

}  // namespace zivo::engine::gtk
