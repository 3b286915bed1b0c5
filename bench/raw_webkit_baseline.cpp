// The baseline of webview_roundtrip_bench: the same round trips, loads and memory figures done with
// WebKitGTK calls alone, no library code. Native to page through call_async_javascript_function,
// page to native through a script message handler; the page gets and answers texts of the same
// shape and size. Built for each toolkit: RawEngine.h of the toolkit's folder gives the engine's
// few calls that differ between WebKitGTK 6.0 and 4.1.
#include <cstdio>
#include <string>

#include "RawEngine.h"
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

void onEcho(WebKitUserContentManager*, ScriptMessage message, gpointer state) {
    char* text = jsc_value_to_string(scriptMessageValue(message));
    static_cast<State*>(state)->lastLength = text ? strlen(text) : 0;
    g_free(text);
    ++static_cast<State*>(state)->echoes;
}

// Related to `related` when given: then it shares that view's web process and network session.
WebKitWebView* makeView(RawSession* session, WebKitWebView* related, State& state) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    registerScriptMessageHandler(content, "echo");
    g_signal_connect(content, "script-message-received::echo", G_CALLBACK(onEcho), &state);
    WebKitWebView* view = newRawView(session, related, content);
    g_object_unref(content);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &state);
    return view;
}

WebKitWebView* makeViewInBox(GtkWidget* box, RawSession* session, State& state) {
    WebKitWebView* view = makeView(session, nullptr, state);
    gtk_widget_set_vexpand(GTK_WIDGET(view), TRUE);
    appendToBox(box, GTK_WIDGET(view));
    return view;
}

// N views of the echo page, one after another, each once the one before has loaded: each in a web
// process of its own, or each related to the first.
int measureMemory(int views, bool related, ViewLayout layout) {
    BenchWindow window;
    GtkWidget* area = addViewArea(window, layout);
    RawSession* session = newEphemeralSession();
    const std::string url = writePage("raw-echo.html", kEchoPage);
    State state;
    WebKitWebView* first = nullptr;
    for (int i = 0; i < views; ++i) {
        WebKitWebView* view = makeView(session, related ? first : nullptr, state);
        if (layout == ViewLayout::Row) {
            gtk_widget_set_hexpand(GTK_WIDGET(view), TRUE);
            appendToBox(area, GTK_WIDGET(view));
        } else {
            gtk_widget_set_size_request(GTK_WIDGET(view), widgetWidth(area), widgetHeight(area));
            putInFixed(area, GTK_WIDGET(view));
        }
        if (!first) first = view;
        const long before = state.loads;
        webkit_web_view_load_uri(view, url.c_str());
        if (!runUntil([&] { return state.loads > before; })) return 1;
    }
    reportMemory(kProgram, related ? "related" : "separate", layout, views);
    g_object_unref(session);
    return 0;
}

// The JSON the library makes of a host message with this payload.
std::string messageJson(const std::string& payload) {
    return "{\"command\":{\"requestID\":null,\"targetType\":\"Applet\",\"targetID\":\"ZIVO\",\"targetVersion\":null,"
           "\"targetInstanceID\":\"echo\",\"sourceID\":\"Bench\",\"sourceVersion\":\"1.0\",\"sourceInstanceID\":"
           "\"bench-1\",\"message\":\"Ping\",\"isAsync\":\"false\",\"enableLog\":\"true\",\"mainThread\":\"false\","
           "\"isMsgExternal\":\"false\",\"isInterProcessMsg\":\"false\",\"isInterCoreMsg\":\"false\","
           "\"xmlData\":{\"p\":\"" +
           payload + "\"}}}";
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: "loads", "roundtrips" or "sweep" (the round trips of the size sweep) for one part only,
    // then a payload label for one payload only; "longrun" for 100 000 round trips of 100 B with the
    // resident size along the way; or "memory N separate|related [row|full]" for the memory figure of N views.
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool sweep = mode == "sweep";
    const bool longRun = mode == "longrun";
    const std::string only = sweep || longRun ? "roundtrips" : mode;
    const std::string payload = argc > 2 ? argv[2] : "";
    if (!initToolkit()) {
        std::fprintf(stderr, "raw_webkit_baseline needs a display: run it under xvfb-run\n");
        return 2;
    }
    if (only == "memory") {
        return measureMemory(memoryViewCount(argc, argv), argc > 3 && std::string(argv[3]) == "related",
                             viewLayout(argc, argv));
    }
    BenchWindow window;
    RawSession* session = newEphemeralSession();
    const std::string url = writePage("raw-echo.html", kEchoPage);
    if (url.empty()) return fail("the echo page cannot be written to a temporary folder");
    State state;

    std::vector<double> loadTimes;
    for (int i = 0; only != "roundtrips" && i <= kLoads; ++i) {
        const long before = state.loads;
        const auto start = Clock::now();
        WebKitWebView* view = makeViewInBox(window.box, session, state);
        webkit_web_view_load_uri(view, url.c_str());
        if (!runUntil([&] { return state.loads > before; })) return fail("a page did not load within 60 s");
        if (i > 0) loadTimes.push_back(microseconds(Clock::now() - start) / 1000);
        removeFromBox(window.box, GTK_WIDGET(view));
    }
    if (only != "roundtrips") report(kProgram, "create_to_load_median", median(loadTimes), "ms");
    if (only == "loads") return 0;

    const long before = state.loads;
    WebKitWebView* view = makeViewInBox(window.box, session, state);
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
                                                           g_variant_builder_end(&arguments), nullptr, nullptr, nullptr,
                                                           nullptr, nullptr);
        };
        if (longRun) {
            if (!measureLongRun(kProgram, 100000, send, [&] { return state.echoes; })) return 1;
            break;
        }
        if (!measureRoundTrips(kProgram, c, send, [&] { return state.echoes; })) return 1;
    }
    g_object_unref(session);
    return 0;
}
