// The desktop's own opener on Linux: the file manager's org.freedesktop.FileManager1 D-Bus interface,
// falling back to the default handler of the folder's URI.
#include <gio/gio.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "utils/os/DesktopOpenerPlatform.h"

namespace zivo::utils::os {

namespace {

constexpr int kFileManagerTimeoutMs = 5000;

struct GFreeText {
    gchar* text;
    ~GFreeText() { g_free(text); }
};

// Connecting to a session bus that does not exist would make GLib try to start one; only use a bus
// that is already there.
bool SessionBusAvailable() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool CallFileManager(const char* method, const gchar* uri) {
    if (!SessionBusAvailable()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    const gchar* uris[] = {uri, nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1", method,
        g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kFileManagerTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

bool LaunchDefault(const gchar* uri) {
    GError* error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(uri, nullptr, &error);
    g_clear_error(&error);
    return launched;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

class LinuxDesktopOpener final : public NorvUtils::DesktopOpener {
public:
    bool openUri(const std::string& uri) override { return !uri.empty() && LaunchDefault(uri.c_str()); }

    bool showFolder(const std::string& folderPath) override {
        GFreeText uri{g_filename_to_uri(folderPath.c_str(), nullptr, nullptr)};
        if (uri.text == nullptr) return false;
        return CallFileManager("ShowFolders", uri.text) || LaunchDefault(uri.text);
    }

    bool revealItem(const std::string& itemPath) override {
        GFreeText uri{g_filename_to_uri(itemPath.c_str(), nullptr, nullptr)};
        if (uri.text == nullptr) return false;
        if (CallFileManager("ShowItems", uri.text)) return true;
        // Without a file manager service the best left is to open the folder that holds the item.
        GFreeText parentUri{g_filename_to_uri(ParentOf(itemPath).c_str(), nullptr, nullptr)};
        return parentUri.text != nullptr && LaunchDefault(parentUri.text);
    }
};

}  // namespace

NorvUtils::DesktopOpener& PlatformDesktopOpener() noexcept {
    static LinuxDesktopOpener opener;
    return opener;
}

}  // namespace zivo::utils::os
