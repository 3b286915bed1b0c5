// Any message to the library through its C entry point: the first byte picks the message name (each
// registered handler's, or one no handler knows), the second the target type and flags, the rest is
// the payload. Views are made with a controller that does nothing, so handlers reach real views
// across inputs; the library only ever answers, never crashes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "frame/EntryPoints.h"
#include "frame/HostInterface.h"
#include "htmlview/engine/HtmlViewController.h"

namespace {

using NorvUtils::UIUtils::HtmlViewController;

class QuietController final : public HtmlViewController {
public:
    bool createWebView(const NorvUtils::UIUtils::HtmlViewInitData&) override { return true; }
    void deleteWebView() override {}
    double parentHeight() const override { return 600; }
    void setFrame(const NorvUtils::UIUtils::HtmlViewFrame&) override {}
    void setAuthProxy(const std::string&, const std::string&) override {}
    void removeWebViewReference() override {}
    void loadUrl(const std::string&) override {}
    void sendMessageToPage(const std::string&, const std::string&, const std::string&) override {}
    std::string executeScript(const std::string&, bool) override { return {}; }
    void setVisible(bool) override {}
};

// The host answers every request of the library with nothing.
const char* hostSend(const MessageStruct*, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;
    return nullptr;
}

constexpr const char* kNames[] = {"SetProxyCredentials", "UserContextData", "ChangeURL",
                                  "CreateView",          "ShowView",        "HideView",
                                  "DeleteView",          "PageGreeting"};
constexpr const char* kTargetTypes[] = {"Applet", "Core", "Container", ""};

bool startLibrary() {
    NorvUtils::UIUtils::SetHtmlViewControllerFactory([] { return std::make_shared<QuietController>(); });
    static InitializationStructure init{nullptr, hostSend, nullptr, nullptr, nullptr};
    if (!initialize("", &init)) return false;
    // As a host does before it exits: the views the inputs made go with the library.
    std::atexit([] { finalize(""); });
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = startLibrary();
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
