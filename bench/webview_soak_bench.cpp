// A long session through the library, driven as a host drives it: 1 000 views created, loaded and
// deleted one after another, then 100 000 messages each way through one view (host -> page ->
// host, numbered). Prints the resident size at the start, the middle and the end of each part, the
// time per cycle, and the messages sent and received, which must be equal and in order. Needs a
// display (run under xvfb-run). Usage: webview_soak_bench [cycles] [messages]
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "LibraryBenchHost.h"

namespace {

using namespace zivo::bench;
constexpr const char* kProgram = "zivo_soak";
constexpr long kInFlight = 500;

// The page answers every message with its number, and says when one came out of order.
const char* const kEchoPage =
    "<!DOCTYPE html><html><body><script>"
    "var expected = 0;"
    "function messageFromNative(name, json) {"
    "  var n = Number(JSON.parse(json).command.xmlData.n);"
    "  var ordered = n === expected; expected = n + 1;"
    "  JSObject.messageFromHtml('', '<command><targetType>Applet</targetType><targetID>Bench</targetID>"
    "<message>Echo</message><xmlData><r><n>' + n + '</n><ordered>' + ordered + '</ordered></r></xmlData></command>');"
    "}"
    "</script></body></html>";

class Counter : public zivo::host::SessionObserver {
public:
    void onMessage(const zivo::host::RecordedMessage& sent) override {
        const std::string& name = sent.fields.message.value_or("");
        const std::string data = sent.fields.xmlData.value_or("");
        if (name == "Echo") {
            const size_t at = data.find("<n>");
            const long n = at == std::string::npos ? -1 : std::strtol(data.c_str() + at + 3, nullptr, 10);
            if (n != echoes.load() || data.find("<ordered>true</ordered>") == std::string::npos) ++outOfOrder;
            ++echoes;
        } else if (name == "ViewEvent" && data.find("<status>success</status>") != std::string::npos) {
            ++loads;
        }
    }
    std::atomic<long> echoes{0};
    std::atomic<long> outOfOrder{0};
    std::atomic<long> loads{0};
};

}  // namespace

int main(int argc, char** argv) {
    const long cycles = argc > 1 ? std::atol(argv[1]) : 1000;
    const long messages = argc > 2 ? std::atol(argv[2]) : 100000;
    Counter counter;
    auto host = LibraryBenchHost::start("webview_soak_bench", counter);
    if (!host) return 1;
    zivo::host::HostSession& session = host->session;
    const std::string url = writePage("soak.html", kEchoPage);
    if (url.empty()) return fail("the page cannot be written to a temporary folder");
    auto createView = [&](const std::string& id) { host->createView(id, url); };

    // Views created, loaded and deleted.
    report(kProgram, "cycles_rss_start", residentMegabytes(), "MB");
    std::vector<double> cycleTimes;
    for (long i = 0; i < cycles; ++i) {
        const std::string id = "cycle-" + std::to_string(i);
        const long before = counter.loads;
        const auto start = Clock::now();
        createView(id);
        if (!runUntil([&] { return counter.loads > before; }))
            return fail("a view did not report its load within 60 s");
        host->deleteView(id);
        cycleTimes.push_back(microseconds(Clock::now() - start) / 1000);
        if (i + 1 == cycles / 2) report(kProgram, "cycles_rss_middle", residentMegabytes(), "MB");
    }
    report(kProgram, "cycles_rss_end", residentMegabytes(), "MB");
    report(kProgram, "cycle_median", median(cycleTimes), "ms");
    report(kProgram, "cycles", double(cycles), "views");

    // Messages both ways through one view, a bounded number in flight.
    const long before = counter.loads;
    createView("soak");
    if (!runUntil([&] { return counter.loads > before; }))
        return fail("the soak view did not report its load within 60 s");
    report(kProgram, "messages_rss_start", residentMegabytes(), "MB");
    const auto start = Clock::now();
    long sent = 0;
    while (sent < messages) {
        while (sent < messages && sent - counter.echoes < kInFlight) {
            session.send(toView("Ping", "<n>" + std::to_string(sent) + "</n>", "soak"));
            if (++sent == messages / 2) {
                if (!runUntil([&] { return counter.echoes >= sent; })) return fail("answers stopped halfway");
                report(kProgram, "messages_rss_middle", residentMegabytes(), "MB");
            }
        }
        if (!runUntil([&] { return sent - counter.echoes < kInFlight; })) {
            std::fprintf(stderr, "failed: answers stopped after %ld of %ld messages\n", counter.echoes.load(),
                         messages);
            return 1;
        }
    }
    if (!runUntil([&] { return counter.echoes >= messages; })) return fail("not every message was answered");
    const double seconds = microseconds(Clock::now() - start) / 1e6;
    report(kProgram, "messages_rss_end", residentMegabytes(), "MB");
    report(kProgram, "messages_sent", double(sent), "msg");
    report(kProgram, "messages_received", double(counter.echoes), "msg");
    report(kProgram, "messages_out_of_order", double(counter.outOfOrder), "msg");
    report(kProgram, "messages_rate", double(counter.echoes) / seconds, "msg/s");
    host->deleteView("soak");
    return counter.echoes == sent && counter.outOfOrder == 0 ? 0 : fail("messages were lost or came out of order");
}
