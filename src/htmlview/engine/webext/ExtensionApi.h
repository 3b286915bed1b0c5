// The web process extension API of the toolkit's WebKit: WebKitGTK 6.0 for GTK 4, WebKitGTK 4.1 for
// GTK 3. Both offer what the extension uses under the same names, except its entry point.
#pragma once

#if ZIVO_GTK_MAJOR == 3
#include <webkit2/webkit-web-extension.h>
#else
#include <webkit/webkit-web-process-extension.h>
#endif

namespace zivo::webext {

// Sets the extension up in its process; `extension` is the toolkit's extension object, whose
// "page-created" signal tells of each page.
void StartExtension(GObject* extension, GVariant* userData);

}  // namespace zivo::webext
