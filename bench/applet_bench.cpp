// The HTML view applet's hot paths through the C ABI: dispatched handlers, a host message forwarded
// to a page as JSON, and a page message relayed to the host. The views have a controller that does
// no platform work, so the figures are the library's own cost.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "frame/EntryPoints.h"
#include "htmlview/applet/MessageJson.h"
#include "htmlview/applet/Xml2Json.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "htmlview/engine/HtmlViewController.h"

namespace {

using namespace NorvUtils::UIUtils;

// Times whole calls into the applet in both directions. The benchmarks that need a view call
// liveView first; it sets up the library once and creates a view whose controller does nothing but
// keep its init data. Host to page, a Record goes through reply and processMessage; page to host,
// the callback kept in that init data is called directly. The JSON benchmarks at the end need no
// view and convert messages on their own.
class IdleController : public HtmlViewController {
public:
    bool createWebView(const HtmlViewInitData& data) override {
        // The page to host benchmarks later take the callback and its context from this copy.
        mData = data;
        return true;
    }
    void deleteWebView() override {}
    double parentHeight() const override { return 600; }
    void setFrame(const HtmlViewFrame&) override {}
    void setAuthProxy(const std::string&, const std::string&) override {}
    void removeWebViewReference() override {}
    void loadUrl(const std::string&) override {}
    void sendMessageToPage(const std::string&, const std::string&, const std::string& data) override {
        // Marks the text as used, so the compiler cannot drop the work of making it.
        benchmark::DoNotOptimize(data.data());
    }
    std::string executeScript(const std::string&, bool) override { return ""; }
    void setVisible(bool) override {}

    HtmlViewInitData mData;
};

// Stands in for the host: it gives no answer, and the null slot says there is nothing to free.
const char* quietSend(const MessageStruct*, FreeFn* slot) {
    *slot = nullptr;
    return nullptr;
}
void quietLog(int, const char*, const char*, const char*, const char*, const char*, ...) {}

// Owns the strings that the C record points into. A copied or moved Record would still point at
// the strings of the old one, so build it in place and pass it by reference.
struct Record {
    explicit Record(std::string name, std::string payload, std::string instance = "")
        : message(std::move(name)), xmlData(std::move(payload)), targetInstanceID(std::move(instance)) {
        record.version = 3;
        record.targetType = "Applet";
        record.targetID = record.targetVersion = record.sourceVersion = record.sourceInstanceID = "";
        record.sourceID = "Owner";
        record.requestID = "";
        record.enableLog = 1;
        // The pointers are taken in the body, when the strings have reached their final place.
        record.message = message.c_str();
        record.xmlData = xmlData.c_str();
        record.targetInstanceID = targetInstanceID.c_str();
    }
    std::string message, xmlData, targetInstanceID;
    MessageStruct record{};
};

// Sends one message and returns its answer as an own string. The copy comes before slot is called,
// because that call releases the text. The answer must not be null, since a std::string is built
// from it.
std::string reply(const Record& r) {
    FreeFn slot = nullptr;
    const char* text = processMessage(&r.record, &slot);
    std::string copy = text;
    if (slot) slot(text);
    return copy;
}

// One live view named "bench-view", created once for the whole run.
std::shared_ptr<IdleController> liveView() {
    // The static's initializer runs on the first call only, so benchmarks can call this in any
    // order and as often as the framework repeats them.
    static std::shared_ptr<IdleController> controller = [] {
        auto made = std::make_shared<IdleController>();
        // The factory must be in place before CreateView is sent. It hands out this same object,
        // which is how the benchmarks get at the init data the view was created with.
        SetHtmlViewControllerFactory([made] { return made; });
        InitializationStructure init{};
        init.sendMessageFn = quietSend;
        init.logMessageFn = quietLog;
        initialize("<CommandLineArguments><appletID>ZIVO</appletID></CommandLineArguments>", &init);
        // The parent pointer 0x1 is no real widget; IdleController only stores the data it is
        // given.
        reply(Record("CreateView",
                     "<data><instanceID>bench-view</instanceID><parentViewPtr>0x1</parentViewPtr>"
                     "<initURL>about:blank</initURL></data>"));
        return made;
    }();
    return controller;
}

// The size is checked before each item is added, so the result runs past the wanted size. For 100
// bytes: the opening tag is 6, each item with a one-digit number is 38, so the text grows 6, 44,
// 82, 120 and stops; the closing tag makes it 127.
std::string payloadOfSize(size_t bytes) {
    std::string xml = "<list>";
    for (int i = 0; xml.size() < bytes; ++i) {
        xml += "<item id=\"" + std::to_string(i) + "\">entry &amp; text " + std::to_string(i) + "</item>";
    }
    return xml + "</list>";
}

void BM_ProcessMessageUserContextData(benchmark::State& state) {
    // Called for its setup alone: the library has to be initialized before the first timed
    // message.
    liveView();
    const Record r("UserContextData", "<context><user>u</user></context>");
    for (auto _ : state) benchmark::DoNotOptimize(reply(r));
}
BENCHMARK(BM_ProcessMessageUserContextData);

void BM_ProcessMessageShowViewLiveView(benchmark::State& state) {
    liveView();
    const Record r("ShowView", "<data><instanceID>bench-view</instanceID></data>");
    for (auto _ : state) benchmark::DoNotOptimize(reply(r));
}
BENCHMARK(BM_ProcessMessageShowViewLiveView);

void BM_ForwardToPage(benchmark::State& state) {
    liveView();
    const Record r("Update", payloadOfSize(static_cast<size_t>(state.range(0))), "bench-view");
    // One untimed message proves that the view is reached. Without it a refused message would be
    // timed as if it had been forwarded; after SkipWithError the loop below does not run.
    if (reply(r) != "Success") state.SkipWithError("the view did not take the message");
    for (auto _ : state) benchmark::DoNotOptimize(reply(r));
    // Counts the size asked for, which is slightly less than the real payload.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ForwardToPage)->Arg(1024)->Arg(64 * 1024);

void BM_PageToHostRelay(benchmark::State& state) {
    // Copied before the loop, so only the callback itself is timed.
    const HtmlViewInitData data = liveView()->mData;
    const std::string command =
        "<command><targetType>Applet</targetType><targetID>Owner</targetID><message>Clicked</message>"
        "<xmlData><click x=\"10\" y=\"20\">button</click></xmlData></command>";
    for (auto _ : state) data.messageCallbackFnPtr("", command, data.callbackContext);
}
BENCHMARK(BM_PageToHostRelay);

// A page's answer with a large payload, as the bridge hands it to the applet.
void BM_PageToHostRelayLarge(benchmark::State& state) {
    const HtmlViewInitData data = liveView()->mData;
    const std::string command =
        "<command><targetType>Applet</targetType><targetID>Owner</targetID><message>Echo</message>"
        "<xmlData><p>" +
        std::string(size_t(state.range(0)), 'x') + "</p></xmlData></command>";
    for (auto _ : state) data.messageCallbackFnPtr("", command, data.callbackContext);
    // Only the x characters count; the command text around them is left out of the rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_PageToHostRelayLarge)->Arg(100 * 1024);

}  // namespace

namespace {

void BM_Xml2JsonCommand1KB(benchmark::State& state) {
    Record r("Update", payloadOfSize(1024), "bench-view");
    // The command text is made once, outside the timing, so the loop measures the conversion
    // alone. The rate below uses the real length of this text.
    const std::string xml = MessageObject(&r.record).ConvertToXMLString(true);
    for (auto _ : state) benchmark::DoNotOptimize(xml2json(xml));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_Xml2JsonCommand1KB);

}  // namespace

namespace {

// The page's JSON of one message, made straight from the message and the long way round (its
// <command/> text converted by xml2json), for payloads of items and for one large text.
void pageJsonBench(benchmark::State& state, bool direct, const std::string& payload) {
    Record r("Update", payload, "bench-view");
    const MessageObject message(&r.record);
    // Declared outside the loop, so that memory it has gained can be used again by the next
    // iteration, for both ways alike.
    std::string json;
    for (auto _ : state) {
        if (direct) {
            MessageToPageJson(message, json);
        } else {
            // The command text is built anew in each iteration, because that step is part of the
            // cost of the long way.
            xml2jsonNoThrow(message.ConvertToXMLString(true), json);
        }
        benchmark::DoNotOptimize(json);
    }
    // Both ways count the payload, not the text they produce, so their rates can be compared
    // directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}

// One element with no entities or children, the opposite of the many small items. The tags add 7
// bytes: 100 * 1024 gives 102407.
std::string largeText(size_t bytes) { return "<p>" + std::string(bytes, 'x') + "</p>"; }

// Each direct benchmark and its long way partner get the same payload and sizes, so a difference
// between them comes from the path taken.
void BM_PageJsonDirect(benchmark::State& state) { pageJsonBench(state, true, payloadOfSize(size_t(state.range(0)))); }
void BM_PageJsonLongWay(benchmark::State& state) { pageJsonBench(state, false, payloadOfSize(size_t(state.range(0)))); }
void BM_PageJsonDirectText(benchmark::State& state) { pageJsonBench(state, true, largeText(size_t(state.range(0)))); }
void BM_PageJsonLongWayText(benchmark::State& state) { pageJsonBench(state, false, largeText(size_t(state.range(0)))); }
BENCHMARK(BM_PageJsonDirect)->Arg(100)->Arg(64 * 1024);
BENCHMARK(BM_PageJsonLongWay)->Arg(100)->Arg(64 * 1024);
BENCHMARK(BM_PageJsonDirectText)->Arg(100 * 1024);
BENCHMARK(BM_PageJsonLongWayText)->Arg(100 * 1024);

}  // namespace
