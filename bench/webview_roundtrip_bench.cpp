// Round trips host -> page -> host through the library, driven as a host drives it (dlopen, the C
// entry points, the callback record): a host message forwarded to the page, whose messageFromNative
// answers through JSObject.messageFromHtml; and "CreateView" to its load notification for a local
// page. Needs a display (run under xvfb-run). raw_webkit_baseline does the same with WebKitGTK alone.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "LibraryBenchHost.h"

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
        } else if (name == "ViewEvent" && sent.fields.xmlData.value_or("").find("<status>success</status>") !=
                                              std::string::npos) {
            ++loads;
        }
    }
    std::atomic<long> echoes{0};
    std::atomic<long> loads{0};
};

}  // namespace

int main(int argc, char** argv) {
    // Optional: "loads", "roundtrips" or "sweep" (the round trips of the size sweep) for one part only,
    // then a payload label for one payload only.
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool sweep = mode == "sweep";
    const bool memory = mode == "memory";  // 100 000 round trips of 100 B, the resident size along the way
    const std::string only = sweep || memory ? "roundtrips" : mode;
    const std::string payload = argc > 2 ? argv[2] : "";
    Counter counter;
    auto host = LibraryBenchHost::start("webview_roundtrip_bench", counter);
    if (!host) return 1;
    zivo::host::HostSession& session = host->session;
    const std::string url = writePage("echo.html", kEchoPage);
    if (url.empty()) return fail("the echo page cannot be written to a temporary folder");
    auto createView = [&](const std::string& id) { host->createView(id, url); };

    std::vector<double> loadTimes;
    for (int i = 0; only != "roundtrips" && i <= kLoads; ++i) {
        const std::string id = "load-" + std::to_string(i);
        const long before = counter.loads;
        const auto start = Clock::now();
        createView(id);
        if (!runUntil([&] { return counter.loads > before; })) return fail("a view did not report its load within 60 s");
        if (i > 0) loadTimes.push_back(microseconds(Clock::now() - start) / 1000);  // the first one warms up
        host->deleteView(id);
    }
    if (only != "roundtrips") report(kProgram, "create_to_load_median", median(loadTimes), "ms");
    if (only == "loads") return 0;

    const long before = counter.loads;
    createView("echo");
    if (!runUntil([&] { return counter.loads > before; })) return fail("the echo view did not report its load within 60 s");
    for (const PayloadCase& c : payloadCases(sweep)) {
        if (!payload.empty() && payload != c.label) continue;
        const zivo::host::MessageFields message = toView("Ping", "<p>" + std::string(c.bytes, 'x') + "</p>", "echo");
        if (memory) {
            if (!measureMemory(kProgram, 100000, [&] { session.send(message); }, [&] { return counter.echoes.load(); })) {
                return 1;
            }
            break;
        }
        if (!measureRoundTrips(kProgram, c, [&] { session.send(message); }, [&] { return counter.echoes.load(); })) {
            return 1;
        }
    }
    return 0;
}
