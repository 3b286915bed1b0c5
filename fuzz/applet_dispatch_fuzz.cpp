// Any message to the library through its C entry point: the first byte picks the message name (each
// registered handler's, or one no handler knows), the second the target type and flags, the rest is
// the payload. Views are made with a controller that does nothing, so handlers reach real views
// across inputs; the library only ever answers, never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frame/EntryPoints.h"
#include "support/QuietLibrary.h"

namespace {

constexpr const char* kNames[] = {"SetProxyCredentials", "UserContextData", "ChangeURL",
                                  "CreateView",          "ShowView",        "HideView",
                                  "DeleteView",          "PageGreeting"};
constexpr const char* kTargetTypes[] = {"Applet", "Core", "Container", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = zivo::fuzz::StartQuietLibrary(zivo::fuzz::AnswerNothing);
    if (!started) std::abort();
    if (size < 2) return 0;
    const char* name = kNames[data[0] % std::size(kNames)];
    const std::string targetType = kTargetTypes[data[1] % std::size(kTargetTypes)];
    const std::string payload(reinterpret_cast<const char*>(data + 2), size - 2);

    MessageStruct message{};
    message.version = 1 + (data[1] >> 2) % 3;
    message.targetType = targetType.c_str();
    message.targetID = "ZIVO";
    message.targetVersion = "1.0";
    message.targetInstanceID = "";
    message.sourceID = "FuzzHost";
    message.sourceVersion = "1.0";
    message.sourceInstanceID = "1";
    message.message = name;
    message.xmlData = payload.c_str();
    message.isAsync = (data[1] >> 4) & 1;
    message.mainThread = (data[1] >> 5) & 1;
    message.requestID = "r1";
    FreeFn release = nullptr;
    const char* answer = processMessage(&message, &release);
    if (answer && release) release(answer);
    return 0;
}
