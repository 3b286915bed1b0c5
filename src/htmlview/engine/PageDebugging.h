// Page debugging: the engine's web inspector for the views, and the page's context menu. The
// machine switches it on with the marker file, a host with ZIVO_WEB_INSPECTOR=1 in its environment;
// the platform reads both.
#pragma once

namespace NorvUtils::UIUtils {

// At initialize, before any web context exists: reads ZIVO_WEB_INSPECTOR and looks for the marker,
// then lets the engine's remote inspector variables through only with a loopback address and page
// debugging on, removing them from the environment otherwise. Each initialize reads them anew.
void PreparePageDebugging();

}  // namespace NorvUtils::UIUtils
