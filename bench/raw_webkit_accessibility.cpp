// A GTK 4 window with one WebKitGTK 6.0 view of a page, and no library code: what the accessibility
// bus shows of a raw view's page on this GTK. tests/check_accessibility.py walks its tree:
//   dbus-run-session -- tests/check_accessibility.py build/bench/raw_webkit_accessibility {page}
// Ends on "quit" or at the end of standard input.
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <cstdio>

namespace {

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer loop) {
    gchar* line = nullptr;
    const GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr);
    const bool quit = status != G_IO_STATUS_NORMAL || (line && g_str_has_prefix(line, "quit"));
    g_free(line);
    if (!quit) return G_SOURCE_CONTINUE;
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PAGE.html\n", argv[0]);
        return 2;
    }
    if (!gtk_init_check()) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 1;
    }
    GFile* file = g_file_new_for_commandline_arg(argv[1]);
    gchar* uri = g_file_get_uri(file);
    g_object_unref(file);

    GtkWidget* window = gtk_window_new();
    gtk_window_set_title(GTK_WINDOW(window), "raw WebKitGTK 6.0 view");
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    GtkWidget* view = webkit_web_view_new();
    gtk_window_set_child(GTK_WINDOW(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
    gtk_window_present(GTK_WINDOW(window));
    std::printf("showing %s\n", uri);
    std::fflush(stdout);
    g_free(uri);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, loop);
    g_main_loop_run(loop);
    g_io_channel_unref(input);
    g_main_loop_unref(loop);
    gtk_window_destroy(GTK_WINDOW(window));
    return 0;
}
