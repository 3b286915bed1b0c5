// The baseline of webview_roundtrip_bench: the same round trips and loads done with WebKitGTK calls
// alone, no library code. Native to page through call_async_javascript_function, page to native
// through a script message handler; the page gets and answers texts of the same shape and size.
#include <webkit/webkit.h>

#include <cstdio>
#include <string>

#include "WebViewBenchSupport.h"

namespace {

using namespace zivo::bench;
constexpr const char* kProgram = "raw";

const char* const kEchoPage =
    "<!DOCTYPE html><html><body><script>"
    "function messageFromNative(name, json) {"
    "  var command = JSON.parse(json).command;"
    "  window.webkit.messageHandlers.echo.postMessage('<command><targetType>Applet</targetType>"
    "<targetID>Bench</targetID><message>Echo</message><xmlData><p>' + command.xmlData.p + '</p></xmlData></command>');"
    "}"
    "</script></body></html>";

struct State {
    long echoes = 0;
    long loads = 0;
    size_t lastLength = 0;
};

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer state) {
    if (event == WEBKIT_LOAD_FINISHED) ++static_cast<State*>(state)->loads;
}

void onEcho(WebKitUserContentManager*, JSCValue* value, gpointer state) {
    char* text = jsc_value_to_string(value);
    static_cast<State*>(state)->lastLength = text ? strlen(text) : 0;
    g_free(text);
    ++static_cast<State*>(state)->echoes;
}

WebKitWebView* makeView(GtkWidget* box, WebKitNetworkSession* session, State& state) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "echo", nullptr);
    g_signal_connect(content, "script-message-received::echo", G_CALLBACK(onEcho), &state);
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "user-content-manager", content, nullptr));
    g_object_unref(content);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &state);
    gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
    gtk_box_append(GTK_BOX(box), GTK_WIDGET(view));
    return view;
}

// The JSON the library makes of a host message with this payload.
std::string messageJson(const std::string& payload) {
    return "{\"command\":{\"requestID\":null,\"targetType\":\"Applet\",\"targetID\":\"ZIVO\",\"targetVersion\":null,"
           "\"targetInstanceID\":\"echo\",\"sourceID\":\"Bench\",\"sourceVersion\":\"1.0\",\"sourceInstanceID\":"
           "\"bench-1\",\"message\":\"Ping\",\"isAsync\":\"false\",\"enableLog\":\"true\",\"mainThread\":\"false\","
           "\"isMsgExternal\":\"false\",\"isInterProcessMsg\":\"false\",\"isInterCoreMsg\":\"false\","
           "\"xmlData\":{\"p\":\"" + payload + "\"}}}";
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: "loads", "roundtrips" or "sweep" (the round trips of the size sweep) for one part only,
    // then a payload label for one payload only.
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool sweep = mode == "sweep";
    const bool memory = mode == "memory";  // 100 000 round trips of 100 B, the resident size along the way
    const std::string only = sweep || memory ? "roundtrips" : mode;
    const std::string payload = argc > 2 ? argv[2] : "";
    if (!gtk_init_check()) {
        std::fprintf(stderr, "raw_webkit_baseline needs a display: run it under xvfb-run\n");
        return 2;
    }
    BenchWindow window;
    WebKitNetworkSession* session = webkit_network_session_new_ephemeral();
    const std::string url = writePage("raw-echo.html", kEchoPage);
    if (url.empty()) return fail("the echo page cannot be written to a temporary folder");
    State state;

    std::vector<double> loadTimes;
    for (int i = 0; only != "roundtrips" && i <= kLoads; ++i) {
        const long before = state.loads;
        const auto start = Clock::now();
        WebKitWebView* view = makeView(window.box, session, state);
        webkit_web_view_load_uri(view, url.c_str());
        if (!runUntil([&] { return state.loads > before; })) return fail("a page did not load within 60 s");
        if (i > 0) loadTimes.push_back(microseconds(Clock::now() - start) / 1000);
        gtk_box_remove(GTK_BOX(window.box), GTK_WIDGET(view));
    }
    if (only != "roundtrips") report(kProgram, "create_to_load_median", median(loadTimes), "ms");
    if (only == "loads") return 0;

    const long before = state.loads;
    WebKitWebView* view = makeView(window.box, session, state);
    webkit_web_view_load_uri(view, url.c_str());
    if (!runUntil([&] { return state.loads > before; })) return fail("the echo page did not load within 60 s");
    for (const PayloadCase& c : payloadCases(sweep)) {
        if (!payload.empty() && payload != c.label) continue;
        const std::string json = messageJson(std::string(c.bytes, 'x'));
        auto send = [&] {
            GVariantBuilder arguments;
            g_variant_builder_init(&arguments, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&arguments, "{sv}", "name", g_variant_new_string("MessageFromNative"));
            g_variant_builder_add(&arguments, "{sv}", "json", g_variant_new_string(json.c_str()));
            webkit_web_view_call_async_javascript_function(view, "messageFromNative(name, json);", -1,
                                                           g_variant_builder_end(&arguments), nullptr, nullptr,
                                                           nullptr, nullptr, nullptr);
        };
        if (memory) {
            if (!measureMemory(kProgram, 100000, send, [&] { return state.echoes; })) return 1;
            break;
        }
        if (!measureRoundTrips(kProgram, c, send, [&] { return state.echoes; })) return 1;
    }
    g_object_unref(session);
    return 0;
}
