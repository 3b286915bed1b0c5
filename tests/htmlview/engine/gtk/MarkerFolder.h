// The machine-wide data folder, where the maker's common folder and its "webview.debug" marker lie,
// redirected to a folder of the test for its lifetime: without createMarker there is no marker.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>

#include <string>

#include "support/ScopedEnvironment.h"

namespace zivo::test {

class MarkerFolder {
public:
    MarkerFolder() {
        char pattern[] = "/tmp/zivo-marker-XXXXXX";
        mRoot = g_mkdtemp(pattern) ? pattern : "";
        mEnvironment.set("XDG_DATA_DIRS", mRoot + ":/usr/local/share:/usr/share");
    }
    ~MarkerFolder() {
        g_remove(markerPath().c_str());
        g_rmdir((mRoot + "/Kestro").c_str());
        g_rmdir(mRoot.c_str());
    }
    MarkerFolder(const MarkerFolder&) = delete;
    MarkerFolder& operator=(const MarkerFolder&) = delete;

    std::string markerPath() const { return mRoot + "/Kestro/webview.debug"; }
    bool createMarker() const {
        g_mkdir_with_parents((mRoot + "/Kestro").c_str(), 0700);
        return g_file_set_contents(markerPath().c_str(), "", 0, nullptr);
    }

private:
    std::string mRoot;
    ScopedEnvironment mEnvironment;
};

}  // namespace zivo::test
