// A live HtmlView driven directly, for the operations no host message reaches (executeScript,
// ResizeView, the creation record's own fields); its callbacks record what the view reports.
#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "htmlview/engine/HtmlView.h"

namespace zivo::test {

class DirectView {
public:
    DirectView() : mView(std::make_unique<NorvUtils::UIUtils::HtmlView>()) {}

    NorvUtils::UIUtils::HtmlViewInitData initData(GtkWidget* parent, const std::string& url) {
        NorvUtils::UIUtils::HtmlViewInitData data;
        data.parentViewPtr = parent;
        data.initUrl = url;
        data.callbackContext = this;
        data.loadCompleteCallbackFnPtr = &DirectView::onLoaded;
        return data;
    }

    bool create(GtkWidget* parent, const std::string& url) { return mView->createHtmlView(initData(parent, url)); }

    NorvUtils::UIUtils::HtmlView& view() { return *mView; }

    bool loaded(const std::string& url) const {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& done : mLoaded) {
            if (done == url) return true;
        }
        return false;
    }

private:
    static bool onLoaded(const std::string& url, void* context) {
        auto* self = static_cast<DirectView*>(context);
        std::lock_guard<std::mutex> lock(self->mMutex);
        self->mLoaded.push_back(url);
        return true;
    }

    mutable std::mutex mMutex;
    std::vector<std::string> mLoaded;
    std::unique_ptr<NorvUtils::UIUtils::HtmlView> mView;
};

}  // namespace zivo::test
