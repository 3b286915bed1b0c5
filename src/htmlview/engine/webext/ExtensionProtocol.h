// How the library loads its web process extension: the file it is loaded from and the data it is
// started with. What the bridge itself agrees on is in htmlview/bridge/BridgeProtocol.h.
#pragma once

namespace zivo::webext {

// The extension's file, in a folder of each build's own beside the library (the build system names
// both folders: ZIVO_WEB_EXTENSION_SUBDIR installed, ZIVO_WEB_EXTENSION_BUILD_FOLDER in the build tree).
inline constexpr const char* kExtensionFileName = "zivo-web-extension.so";

// Initialization data: (originForFileSystem); "" switches the Origin rewriting off.
inline constexpr const char* kInitializationFormat = "(s)";

}  // namespace zivo::webext
