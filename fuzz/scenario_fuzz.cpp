// Any text as a zivo-host scenario, read by both readers (`play` and `run`): each either accepts it
// or gives a message with a position, never crashes, and a step's line is within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ScenarioDocument.h"
#include "live/PageTestDocument.h"

namespace {

std::size_t lineCount(const std::string& text) {
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n' ? 1 : 0;
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t lines = lineCount(text);

    const zivo::host::ScenarioParseResult played = zivo::host::parseScenario(text);
    if (played.ok == !played.error.empty()) std::abort();
    for (const zivo::host::ScenarioStep& step : played.steps) {
        if (step.line < 1 || step.line > lines) std::abort();
    }

    const zivo::host::PageTestParse run = zivo::host::parsePageTest(text, "/nonexistent/fuzz.scenario.xml", 5.0);
    if (run.ok == !run.error.empty()) std::abort();
    for (const zivo::host::PageTestStep& step : run.scenario.steps) {
        if (step.line < 1 || step.line > lines) std::abort();
    }
    return 0;
}
