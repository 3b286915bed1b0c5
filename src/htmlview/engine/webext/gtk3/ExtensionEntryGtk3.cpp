// WebKitGTK 4.1 loads the extension through this entry point.
#include "htmlview/engine/webext/ExtensionApi.h"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(WebKitWebExtension* extension,
                                                                               GVariant* userData) {
    zivo::webext::StartExtension(G_OBJECT(extension), userData);
}
