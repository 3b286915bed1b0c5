// Round trips host -> page -> host through the library, driven as a host drives it (dlopen, the C
// entry points, the callback record): a host message forwarded to the page, whose messageFromNative
// answers through JSObject.messageFromHtml; "CreateView" to its load notification for a local page;
// and the memory N views take. Needs a display (run under xvfb-run). raw_webkit_baseline does the
// same with WebKitGTK alone.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "WebViewBenchSupport.h"
#include "core/HostSession.h"

namespace {

using namespace zivo::bench;
constexpr const char* kProgram = "zivo";

const char* const kEchoPage =
    "<!DOCTYPE html><html><body><script>"
    "function messageFromNative(name, json) {"
    "  var command = JSON.parse(json).command;"
    "  JSObject.messageFromHtml('', '<command><targetType>Applet</targetType><targetID>Bench</targetID>"
    "<message>Echo</message><xmlData><p>' + command.xmlData.p + '</p></xmlData></command>');"
    "}"
    "</script></body></html>";

class Counter : public zivo::host::SessionObserver {
public:
    void onMessage(const zivo::host::RecordedMessage& sent) override {
        const std::string& name = sent.fields.message.value_or("");
        if (name == "Echo") {
            ++echoes;
        } else if (name == "ViewEvent" &&
                   sent.fields.xmlData.value_or("").find("<status>success</status>") != std::string::npos) {
            ++loads;
        }
    }
    std::atomic<long> echoes{0};
    std::atomic<long> loads{0};
};

zivo::host::MessageFields toView(const std::string& name, const std::string& xmlData,
                                 const std::string& instanceID = "", const std::string& owner = "Bench") {
    zivo::host::MessageFields fields;
    fields.targetType = "Applet";
    fields.targetID = "ZIVO";
    fields.targetInstanceID = instanceID;
    fields.sourceID = owner;
    fields.sourceVersion = "1.0";
    fields.sourceInstanceID = "bench-1";
    fields.message = name;
    fields.xmlData = xmlData;
    return fields;
}

}  // namespace

int main(int argc, char** argv) {
    // Optional: "loads", "roundtrips" or "sweep" (the round trips of the size sweep) for one part only,
    // then a payload label for one payload only; "longrun" for 100 000 round trips of 100 B with the
    // resident size along the way; or "memory N one-owner|own-owners [row|full]" for the memory figure of N views.
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool sweep = mode == "sweep";
    const bool longRun = mode == "longrun";
    const std::string only = sweep || longRun ? "roundtrips" : mode;
    const std::string payload = argc > 2 ? argv[2] : "";
    if (!initToolkit()) {
        std::fprintf(stderr, "webview_roundtrip_bench needs a display: run it under xvfb-run\n");
        return 2;
    }
    std::string error;
    auto library = zivo::host::ZivoLibrary::open(ZIVO_LIBRARY_PATH, error);
    if (!library) {
        std::fprintf(stderr, "cannot load %s: %s\n", ZIVO_LIBRARY_PATH, error.c_str());
        return 1;
    }
    zivo::host::HostSession session(library);
    Counter counter;
    session.setKeepRecords(false);
    session.setObserver(&counter);
    zivo::host::AppletIdentity identity;
    identity.appletID = "ZIVO";
    if (!session.initialize(identity)) return fail("the library's initialize returned false");

    BenchWindow window;
    const std::string url = writePage("echo.html", kEchoPage);
    if (url.empty()) return fail("the echo page cannot be written to a temporary folder");
    auto createView = [&](const std::string& id, GtkWidget* parent, const std::string& owner) {
        char pointer[32];
        std::snprintf(pointer, sizeof pointer, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(parent)));
        session.send(toView("CreateView",
                            "<data><instanceID>" + id + "</instanceID><parentViewPtr>" + std::string(pointer) +
                                "</parentViewPtr><initURL>" + url +
                                "</initURL><callbackMessageName>ViewEvent</callbackMessageName></data>",
                            "", owner));
    };

    if (only == "memory") {
        // N views, one after another, each once the one before has loaded: all of one owner, or
        // each of an owner of its own. In a box or a fixed area the library makes each view fill
        // its share, as raw_webkit_baseline does by hand.
        const int views = memoryViewCount(argc, argv);
        const bool ownOwners = argc > 3 && std::string(argv[3]) == "own-owners";
        const ViewLayout layout = viewLayout(argc, argv);
        GtkWidget* area = addViewArea(window, layout);
        for (int i = 0; i < views; ++i) {
            const long before = counter.loads;
            createView("view-" + std::to_string(i), area, ownOwners ? "Bench-" + std::to_string(i) : "Bench");
            if (!runUntil([&] { return counter.loads > before; })) return 1;
        }
        reportMemory(kProgram, ownOwners ? "own_owners" : "one_owner", layout, views);
        session.finalize("");
        session.setObserver(nullptr);
        return 0;
    }

    std::vector<double> loadTimes;
    for (int i = 0; only != "roundtrips" && i <= kLoads; ++i) {
        const std::string id = "load-" + std::to_string(i);
        const long before = counter.loads;
        const auto start = Clock::now();
        createView(id, window.box, "Bench");
        if (!runUntil([&] { return counter.loads > before; }))
            return fail("a view did not report its load within 60 s");
        if (i > 0) loadTimes.push_back(microseconds(Clock::now() - start) / 1000);  // the first one warms up
        session.send(toView("DeleteView", "<data><instanceID>" + id + "</instanceID></data>"));
    }
    if (only != "roundtrips") report(kProgram, "create_to_load_median", median(loadTimes), "ms");
    if (only == "loads") return 0;

    const long before = counter.loads;
    createView("echo", window.box, "Bench");
    if (!runUntil([&] { return counter.loads > before; }))
        return fail("the echo view did not report its load within 60 s");
    for (const PayloadCase& c : payloadCases(sweep)) {
        if (!payload.empty() && payload != c.label) continue;
        const zivo::host::MessageFields message = toView("Ping", "<p>" + std::string(c.bytes, 'x') + "</p>", "echo");
        if (longRun) {
            if (!measureLongRun(
                    kProgram, 100000, [&] { session.send(message); }, [&] { return counter.echoes.load(); })) {
                return 1;
            }
            break;
        }
        if (!measureRoundTrips(
                kProgram, c, [&] { session.send(message); }, [&] { return counter.echoes.load(); })) {
            return 1;
        }
    }
    session.finalize("");
    session.setObserver(nullptr);
    return 0;
}
