// The message spine's hot paths: record to object, object to <command/> text and back, and a
// processMessage round trip through the C ABI of the built library.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "frame/HostInterface.h"
#include "frame/MessageObject.h"

namespace {

// Times the steps a message goes through: a C record becomes a MessageObject, the object becomes
// command text, and the text becomes an object again. Each benchmark prepares its input before the
// loop, so only its own step is measured. The last one instead calls the built library through
// function pointers looked up at run time, and so includes the C ABI.
std::string payloadOfAboutOneKilobyte() {
    std::string xml = "<data>";
    // An item takes 51 bytes with a one-digit number and 53 with two. After 19 items the text has
    // 993 bytes, so a twentieth is added: 1046, or 1053 with the closing tag.
    for (int i = 0; xml.size() < 1000; ++i) {
        xml +=
            "<item id=\"" + std::to_string(i) + "\" kind=\"entry\">value &amp; text " + std::to_string(i) + "</item>";
    }
    return xml + "</data>";
}

// The record keeps the pointers it is given and copies no text, so name and payload must outlive
// it. That is why the callers hold the payload in a named string.
MessageStruct sampleRecord(const char* name, const char* payload) {
    MessageStruct record{};
    record.version = 3;
    record.targetType = "Applet";
    record.targetID = "ZIVO_Applet";
    record.targetVersion = "1.0.0";
    record.targetInstanceID = "view-1";
    record.sourceID = "Owner_Applet";
    record.sourceVersion = "2.3.4";
    record.sourceInstanceID = "owner-1";
    record.message = name;
    record.xmlData = payload;
    record.requestID = "42";
    record.enableLog = 1;
    return record;
}

void BM_MessageObjectFromStruct(benchmark::State& state) {
    const std::string payload = payloadOfAboutOneKilobyte();
    const MessageStruct record = sampleRecord("ShowView", payload.c_str());
    for (auto _ : state) {
        // The object is made and destroyed within the iteration, so both are timed.
        MessageObject message(&record);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_MessageObjectFromStruct);

void BM_ConvertToXMLString1KB(benchmark::State& state) {
    const std::string payload = payloadOfAboutOneKilobyte();
    const MessageStruct record = sampleRecord("ShowView", payload.c_str());
    const MessageObject message(&record);
    for (auto _ : state) benchmark::DoNotOptimize(message.ConvertToXMLString(true));
    // The rate counts the payload only, whereas the parsing benchmark below counts the whole
    // command text; the two rates have different bases.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
}
BENCHMARK(BM_ConvertToXMLString1KB);

void BM_MessageObjectFromXML1KB(benchmark::State& state) {
    const std::string payload = payloadOfAboutOneKilobyte();
    const MessageStruct record = sampleRecord("ShowView", payload.c_str());
    // The input for parsing is the text that the class itself writes.
    const std::string text = MessageObject(&record).ConvertToXMLString(true);
    for (auto _ : state) {
        MessageObject message(text);
        benchmark::DoNotOptimize(message);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MessageObjectFromXML1KB);

void quietLog(int, const char*, const char*, const char*, const char*, const char*, ...) {}

// The order of the members matters: handle is initialized first and the two lookups use it. If
// loading fails, both function pointers stay null.
struct Library {
    using Initialize = bool (*)(const char*, InitializationStructure*);
    using Process = const char* (*)(const MessageStruct*, FreeFn*);
    // RTLD_NOW resolves the library's functions while loading, so no lazy lookup falls into the
    // timed loop. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* handle = dlopen(ZIVO_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    Initialize initialize = handle ? reinterpret_cast<Initialize>(dlsym(handle, "initialize")) : nullptr;
    Process process = handle ? reinterpret_cast<Process>(dlsym(handle, "processMessage")) : nullptr;
};

void BM_ProcessMessageUnregisteredName(benchmark::State& state) {
    // Static, so the library is loaded once even when the framework runs this function several
    // times.
    static Library library;
    if (!library.initialize || !library.process) {
        state.SkipWithError(dlerror());
        return;
    }
    InitializationStructure init{};
    init.logMessageFn = quietLog;
    library.initialize("<CommandLineArguments><appletID>ZIVO_Applet</appletID></CommandLineArguments>", &init);
    // Not addressed to an applet, so it is not forwarded to a page: dispatch, miss and log line only.
    MessageStruct record = sampleRecord("NoSuchMessage", "<p/>");
    record.targetType = "Core";
    for (auto _ : state) {
        // Starts empty for each message, so a release function left by an earlier reply is never
        // called for this one.
        FreeFn slot = nullptr;
        const char* reply = library.process(&record, &slot);
        if (slot) slot(reply);
        benchmark::DoNotOptimize(reply);
    }
}
BENCHMARK(BM_ProcessMessageUnregisteredName);

}  // namespace
