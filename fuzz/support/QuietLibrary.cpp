#include "support/QuietLibrary.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "frame/EntryPoints.h"
#include "htmlview/engine/HtmlViewController.h"

namespace zivo::fuzz {

namespace {

using NorvUtils::UIUtils::HtmlViewInitData;

HtmlViewInitData lastViewData;

class QuietController final : public NorvUtils::UIUtils::HtmlViewController {
public:
    bool createWebView(const HtmlViewInitData& data) override {
        lastViewData = data;
        return true;
    }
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

void dropLogLine(int, const char*, const char*, const char*, const char*, const char*, ...) {}

}  // namespace

bool StartQuietLibrary(SendMessageFn send) {
    NorvUtils::UIUtils::SetHtmlViewControllerFactory([] { return std::make_shared<QuietController>(); });
    static InitializationStructure init{nullptr, send, dropLogLine, nullptr, nullptr};
    if (!initialize("", &init)) return false;
    std::atexit([] { finalize(""); });
    return true;
}

const HtmlViewInitData& LastViewData() { return lastViewData; }

const char* AnswerNothing(const MessageStruct*, FreeFn* freeSlot) {
    if (freeSlot) *freeSlot = nullptr;
    return nullptr;
}

}  // namespace zivo::fuzz
