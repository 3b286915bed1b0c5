// A ZIVO host in C++, linked to the library of its toolkit (see CMakeLists.txt) instead of loading
// it with dlopen: it calls the entry points of <zivo/zivo.h> directly and builds its messages with the
// library's MessageObject. It shows a page of its own in a window, waits for the load notification,
// sends the page a message, waits for the page's answer, deletes the view and finalises. Exit status 0
// only when all of that worked. examples/minimal-host.c does the same in C with dlopen; docs/hosts.md
// walks through both.
#include <gtk/gtk.h>
#include <unistd.h>
#include <zivo/zivo.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "frame/MessageObject.h"

namespace {

constexpr const char* kHostID = "CppHost";
constexpr const char* kLibraryID = "ZIVO_Applet";
constexpr const char* kViewID = "view-1";

constexpr const char* kPage = R"(<!doctype html><title>cpp-host</title><script>
function messageFromNative(name, json) {
  const command = JSON.parse(json).command;
  if (command.message !== 'Ping' || !window.JSObject) return;
  JSObject.messageFromHtml('Pong', '<command><targetType>Applet</targetType><targetID>CppHost</targetID>' +
    '<message>Pong</message><isAsync>true</isAsync><xmlData><pong n="' + command.xmlData.ping['@n'] +
    '"/></xmlData></command>');
}
</script>
)";

struct Run {
    GMainLoop* loop = nullptr;
    bool loaded = false;
    bool answered = false;
    bool failed = false;
};
Run gRun;

void stop(bool failure, const char* why) {
    if (failure) std::fprintf(stderr, "cpp-host: %s\n", why);
    gRun.failed = gRun.failed || failure;
    g_main_loop_quit(gRun.loop);
}

void logLine(int level, const char* module, const char* component, const char*, const char*, const char* format, ...) {
    if (level < 40) return;  // warnings and errors only
    va_list arguments;
    va_start(arguments, format);
    std::fprintf(stderr, "[%d %s/%s] ", level, module, component);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
}

// One message to the library; true when it answered "Success". MessageObject sets every text field.
bool send(const std::string& name, const std::string& targetInstanceID, const std::string& xmlData) {
    MessageObject message;
    message.targetType = "Applet";
    message.targetID = kLibraryID;
    message.targetVersion = "1.0";
    message.targetInstanceID = targetInstanceID;
    message.sourceID = kHostID;
    message.sourceVersion = "1.0";
    message.sourceInstanceID = std::string(kHostID) + "_1";
    message.message = name;
    message.xmlData = xmlData;
    message.isAsync = true;
    FreeFn freeSlot = nullptr;
    const char* reply = processMessage(message.convertToMessageStruct(), &freeSlot);
    const bool success = reply && std::string(reply) == "Success";
    if (!success) std::fprintf(stderr, "cpp-host: %s answered '%s'\n", name.c_str(), reply ? reply : "(null)");
    if (freeSlot) freeSlot(reply);
    return success;
}

// Everything the library sends, on the main thread: the view's notifications and the page's messages.
const char* receive(const MessageStruct* message, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;  // the reply is static
    const std::string name = message->message ? message->message : "";
    const std::string xml = message->xmlData ? message->xmlData : "";
    if (name == "ViewEvent" && xml.find("<status>success</status>") != std::string::npos && !gRun.loaded) {
        gRun.loaded = true;
        // Not from inside the library's call.
        g_idle_add(
            [](gpointer) -> gboolean {
                if (!send("Ping", kViewID, "<ping n=\"42\"/>")) stop(true, "the page message was refused");
                return G_SOURCE_REMOVE;
            },
            nullptr);
    } else if (name == "ViewEvent" && xml.find("<status>error</status>") != std::string::npos) {
        std::fprintf(stderr, "cpp-host: load failed: %s\n", xml.c_str());
        stop(true, "the page did not load");
    } else if (name == "Pong") {
        gRun.answered = xml.find("n=\"42\"") != std::string::npos;
        stop(!gRun.answered, "the page's answer lost its payload");
    }
    return "Success";
}

GtkWidget* newWindow() {
#if GTK_MAJOR_VERSION >= 4
    GtkWidget* window = gtk_window_new();
#else
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
#endif
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    gtk_window_present(GTK_WINDOW(window));
    return window;
}

void destroyWindow(GtkWidget* window) {
#if GTK_MAJOR_VERSION >= 4
    gtk_window_destroy(GTK_WINDOW(window));
#else
    gtk_widget_destroy(window);
#endif
}

}  // namespace

int main() {
#if GTK_MAJOR_VERSION >= 4
    gtk_init();
#else
    gtk_init(nullptr, nullptr);
#endif
    InitializationStructure init{};  // the unused slots stay null
    init.sendMessageFn = receive;
    init.logMessageFn = logLine;
    const std::string commandLine = std::string("<CommandLineArguments><appletID>") + kLibraryID +
                                    "</appletID><appletVersion>1.0</appletVersion></CommandLineArguments>";
    if (!initialize(commandLine.c_str(), &init)) return std::fprintf(stderr, "cpp-host: initialize failed\n"), 1;

    std::error_code error;
    const auto folder = std::filesystem::temp_directory_path(error) / ("cpp-host-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, error);
    const auto page = folder / "page.html";
    std::ofstream(page) << kPage;
    gchar* url = g_filename_to_uri(page.c_str(), nullptr, nullptr);

    // The view's parent: a live GtkWidget that outlives the view (here a window without a child).
    GtkWidget* window = newWindow();
    gchar* createView = g_markup_printf_escaped(
        "<data><instanceID>%s</instanceID><parentViewPtr>%p</parentViewPtr><initURL>%s</initURL>"
        "<callbackMessageName>ViewEvent</callbackMessageName></data>",
        kViewID, static_cast<void*>(window), url ? url : "");
    gRun.loop = g_main_loop_new(nullptr, FALSE);
    if (url && send("CreateView", "", createView)) {
        g_timeout_add_seconds(
            30,
            [](gpointer) -> gboolean {
                stop(true, gRun.loaded ? "no answer from the page" : "no load notification");
                return G_SOURCE_REMOVE;
            },
            nullptr);
        g_main_loop_run(gRun.loop);
    } else {
        gRun.failed = true;
    }

    const bool deleted = send("DeleteView", "", std::string("<data><instanceID>") + kViewID + "</instanceID></data>");
    const bool finalized = finalize("");
    destroyWindow(window);
    std::filesystem::remove_all(folder, error);
    g_free(createView);
    g_free(url);
    g_main_loop_unref(gRun.loop);
    const bool success = !gRun.failed && gRun.loaded && gRun.answered && deleted && finalized;
    std::printf("cpp-host: %s\n", success ? "load, page message, answer, delete, finalize: ok" : "FAILED");
    return success ? 0 : 1;
}
