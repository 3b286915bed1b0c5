// What the library and its web process extension agree on: the folder the extension is loaded
// from, the data it is started with, and the script world and message handler the bridge uses.
#pragma once

namespace zivo::webext {

// The build tree's folder beside libzivo.so that holds zivo-web-extension.so (installed, it lives in
// ZIVO_WEB_EXTENSION_SUBDIR beside the library).
inline constexpr const char* kExtensionFolderName = "zivo-web-extensions";
inline constexpr const char* kExtensionFileName = "zivo-web-extension.so";

// Initialization data: (originForFileSystem); "" switches the Origin rewriting off.
inline constexpr const char* kInitializationFormat = "(s)";

// The bridge's script message handler lives in this script world only: page scripts, which run
// in the page's own world, cannot post to it. Its messages are arrays of texts:
//   ["call", method, first argument, second argument]  a page called a method on the bridge
//                                                       object (non-text arguments as "");
//   ["load", url]                                      a child frame finished loading.
inline constexpr const char* kBridgeWorldName = "zivo-bridge";
inline constexpr const char* kBridgeHandlerName = "zivoBridge";
inline constexpr const char* kPageCallKind = "call";
inline constexpr const char* kFrameLoadedKind = "load";

// The window property under which the extension hands the bridge's sender to the library's user
// script in the frames that may use the bridge; the script takes it and deletes it before any
// page script runs.
inline constexpr const char* kSenderProperty = "__zivoBridgeSend";

}  // namespace zivo::webext
