// Throughput of the conversion a page message goes through: a <command/> document of about 64 KB
// with a payload of attributed, repeated items.
#include <benchmark/benchmark.h>

#include <string>

#include "htmlview/applet/Xml2Json.h"

namespace {

// Builds the same text on each call, so runs measure the same input; the items are siblings of one
// name, each with two attributes and three child elements.
std::string commandOfAbout64Kilobytes() {
    std::string xml =
        "<?xml version=\"1.0\"?><command><requestID>42</requestID><targetType>Applet</targetType>"
        "<targetID>ZIVO_Applet</targetID><targetVersion>1.0.0</targetVersion>"
        "<targetInstanceID>view-1</targetInstanceID><sourceID>Owner_Applet</sourceID>"
        "<sourceVersion>2.3.4</sourceVersion><sourceInstanceID>owner-1</sourceInstanceID>"
        "<message>UpdateList</message><isAsync>true</isAsync><enableLog>true</enableLog>"
        "<mainThread>false</mainThread><isMsgExternal>false</isMsgExternal>"
        "<isInterProcessMsg>false</isInterProcessMsg><isInterCoreMsg>false</isInterCoreMsg><xmlData><list>";
    // The size is tested before an item is added, so the text passes 65536 bytes by less than one
    // item, plus the closing tags.
    for (int i = 0; xml.size() < 64 * 1024; ++i) {
        const std::string n = std::to_string(i);
        // For i = 7 this gives id "7" and size 7000; the &amp; puts an entity in each title.
        xml += "<item id=\"" + n + "\" kind=\"entry\"><title>Entry &amp; title " + n +
               "</title><state>ready</state><size>" + n + "000</size></item>";
    }
    return xml + "</list></xmlData></command>";
}

void BM_Xml2JsonCommand64KB(benchmark::State& state) {
    // Built before the loop, so its cost stays out of the timing.
    const std::string xml = commandOfAbout64Kilobytes();
    for (auto _ : state) {
        std::string json = xml2json(xml);
        // Keeps the compiler from dropping a result that nothing reads.
        benchmark::DoNotOptimize(json);
    }
    // Counts XML bytes read, not JSON bytes written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_Xml2JsonCommand64KB);

}  // namespace
