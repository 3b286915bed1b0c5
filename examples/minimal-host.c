/* A minimal ZIVO host in plain C and GTK 4 or GTK 3: it loads the library, initialises it, creates a
 * view on a page of its own, waits for the load notification, sends the page a message, waits for the
 * page's answer, deletes the view and finalises. Exit status 0 only when all of that worked.
 * GTK 4, with libzivo.so:
 *   cc -std=c11 minimal-host.c $(pkg-config --cflags zivo gtk4) $(pkg-config --libs gtk4) -ldl
 *   ./a.out /usr/lib/x86_64-linux-gnu/libzivo.so.0
 * GTK 3, with libzivo-gtk3.so:
 *   cc -std=c11 minimal-host.c $(pkg-config --cflags zivo-gtk3 gtk+-3.0) $(pkg-config --libs gtk+-3.0) -ldl
 *   ./a.out /usr/lib/x86_64-linux-gnu/libzivo-gtk3.so.0
 * docs/hosts.md walks through it. */
#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <zivo/zivo.h>

/* The two toolkits differ here only: how GTK starts, how a window is made and how it ends. */
#if GTK_MAJOR_VERSION >= 4
#define initToolkit() gtk_init()
#define newWindow() gtk_window_new()
#define destroyWindow(window) gtk_window_destroy(GTK_WINDOW(window))
#else
#define initToolkit() gtk_init(NULL, NULL)
#define newWindow() gtk_window_new(GTK_WINDOW_TOPLEVEL)
#define destroyWindow(window) gtk_widget_destroy(window)
#endif

#define HOST_ID "MinimalHost"
#define LIBRARY_ID "ZIVO_Applet"
#define VIEW_ID "view-1"

static const char kPage[] =
    "<!doctype html><title>minimal</title><script>\n"
    "function messageFromNative(name, json) {\n"
    "  var command = JSON.parse(json).command;\n"
    "  if (command.message !== 'Ping' || !window.JSObject) return;\n"
    "  var n = command.xmlData.ping['@n'];\n"
    "  JSObject.messageFromHtml('Pong', '<command><targetType>Applet</targetType>' +\n"
    "    '<targetID>" HOST_ID
    "</targetID><message>Pong</message><isAsync>true</isAsync>' +\n"
    "    '<xmlData><pong n=\"' + n + '\"/></xmlData></command>');\n"
    "}\n"
    "</script>\n";

static ZivoProcessMessageFn processMessageFn;
static GMainLoop* loop;
static bool loaded, answered, failed;

static void logLine(int level, const char* module, const char* component, const char* reserved1, const char* reserved2,
                    const char* format, ...) {
    (void)reserved1;
    (void)reserved2;
    if (level < 40) return; /* warnings and errors only */
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "[%d %s/%s] ", level, module, component);
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
    va_end(arguments);
}

static void stop(bool failure, const char* why) {
    if (failure) fprintf(stderr, "minimal-host: %s\n", why);
    failed = failed || failure;
    g_main_loop_quit(loop);
}

/* Sends one message to the library; true when it answered "Success". Every text field must be set. */
static bool send(const char* name, const char* targetInstanceID, const char* xmlData) {
    MessageStruct message = {0};
    message.version = 3;
    message.targetType = "Applet";
    message.targetID = LIBRARY_ID;
    message.targetVersion = "1.0";
    message.targetInstanceID = targetInstanceID;
    message.sourceID = HOST_ID;
    message.sourceVersion = "1.0";
    message.sourceInstanceID = HOST_ID "_1";
    message.message = name;
    message.xmlData = xmlData;
    message.requestID = "";
    message.isAsync = 1;
    FreeFn freeSlot = NULL;
    const char* reply = processMessageFn(&message, &freeSlot);
    const bool success = reply && strcmp(reply, "Success") == 0;
    if (!success) fprintf(stderr, "minimal-host: %s answered '%s'\n", name, reply ? reply : "(null)");
    if (freeSlot) freeSlot(reply);
    return success;
}

static gboolean sendPing(gpointer unused) {
    (void)unused;
    if (!send("Ping", VIEW_ID, "<ping n=\"42\"/>")) stop(true, "the page message was refused");
    return G_SOURCE_REMOVE;
}

/* Everything the library sends: view notifications and the page's messages. Runs on the main thread. */
static const char* receive(const MessageStruct* message, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = NULL; /* the reply below is static */
    const char* name = message->message ? message->message : "";
    const char* xml = message->xmlData ? message->xmlData : "";
    if (strcmp(name, "ViewEvent") == 0) {
        if (strstr(xml, "<status>success</status>") && !loaded) {
            loaded = true;
            g_idle_add(sendPing, NULL); /* not from inside the library's call */
        } else if (strstr(xml, "<status>error</status>")) {
            fprintf(stderr, "minimal-host: load failed: %s\n", xml);
            stop(true, "the page did not load");
        }
    } else if (strcmp(name, "Pong") == 0) {
        answered = strstr(xml, "n=\"42\"") != NULL;
        stop(!answered, "the page's answer lost its payload");
    }
    return "Success";
}

static gboolean timedOut(gpointer unused) {
    (void)unused;
    stop(true, loaded ? "no answer from the page" : "no load notification");
    return G_SOURCE_REMOVE;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s PATH-OF-libzivo.so\n", argv[0]);
        return 2;
    }
    initToolkit();
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) return fprintf(stderr, "minimal-host: %s\n", dlerror()), 1;
    ZivoInitializeFn initializeFn = (ZivoInitializeFn)dlsym(library, "initialize");
    ZivoFinalizeFn finalizeFn = (ZivoFinalizeFn)dlsym(library, "finalize");
    processMessageFn = (ZivoProcessMessageFn)dlsym(library, "processMessage");
    if (!initializeFn || !finalizeFn || !processMessageFn) return fprintf(stderr, "minimal-host: no entry points\n"), 1;

    InitializationStructure init = {0}; /* the unused slots stay null */
    init.sendMessageFn = receive;
    init.logMessageFn = logLine;
    if (!initializeFn("<CommandLineArguments><appletID>" LIBRARY_ID "</appletID><appletVersion>1.0</appletVersion>"
                      "<appletInstanceID>" LIBRARY_ID "_1</appletInstanceID></CommandLineArguments>",
                      &init)) {
        return fprintf(stderr, "minimal-host: initialize failed\n"), 1;
    }

    GError* error = NULL;
    char* folder = g_dir_make_tmp("minimal-host-XXXXXX", &error);
    char* page = folder ? g_build_filename(folder, "page.html", NULL) : NULL;
    char* url = page ? g_filename_to_uri(page, NULL, &error) : NULL;
    if (!url || !g_file_set_contents(page, kPage, -1, &error)) {
        fprintf(stderr, "minimal-host: %s\n", error ? error->message : "no page");
        return 1;
    }

    /* The view's parent: a live GtkWidget that outlives the view (here a window without a child). */
    GtkWidget* window = newWindow();
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    gtk_window_present(GTK_WINDOW(window));
    char* createView = g_markup_printf_escaped("<data><instanceID>" VIEW_ID
                                               "</instanceID><parentViewPtr>%p</parentViewPtr><initURL>%s</initURL>"
                                               "<callbackMessageName>ViewEvent</callbackMessageName></data>",
                                               (void*)window, url);
    loop = g_main_loop_new(NULL, FALSE);
    if (send("CreateView", "", createView)) {
        g_timeout_add_seconds(30, timedOut, NULL);
        g_main_loop_run(loop);
    } else {
        failed = true;
    }

    const bool deleted = send("DeleteView", "", "<data><instanceID>" VIEW_ID "</instanceID></data>");
    const bool finalized = finalizeFn("");
    destroyWindow(window);
    g_unlink(page);
    g_rmdir(folder);
    g_free(createView);
    g_free(url);
    g_free(page);
    g_free(folder);
    const bool success = !failed && loaded && answered && deleted && finalized;
    printf("minimal-host: %s\n", success ? "load, page message, answer, delete, finalize: ok" : "FAILED");
    return success ? 0 : 1;
}
