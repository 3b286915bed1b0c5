#include "htmlview/engine/gtk/NavigationTracker.h"

#include "htmlview/engine/gtk/UrlErrorCodes.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::kViewErrorWebProcessEnded;
using NorvUtils::UIUtils::OtherLoadError;

namespace {

constexpr const char* kBlankPage = "about:blank";

bool isBlank(const std::string& url) { return url == kBlankPage; }

LoadReport errorReport(HtmlLoadErrorType type, const std::string& url, int32_t code) {
    LoadReport report;
    report.kind = LoadReport::Kind::Error;
    report.type = type;
    report.failingUrl = url;
    report.code = code;
    return report;
}

}  // namespace

void NavigationTracker::started(const std::string& url) {
    mStartUrl = url;
    mUrl = url;
    mUnderWay = true;
    mCommitted = false;
    mFailed = false;
    mStatusReported = false;
    mOvertaken = false;
}

void NavigationTracker::redirected(const std::string& url) {
    if (mUnderWay && !url.empty()) mUrl = url;
}

NavigationTracker::Outcome NavigationTracker::committed(const std::string& url) {
    Outcome outcome;
    outcome.pageGone = true;
    mCommitted = true;
    mCommittedUrl = url;
    // The engine shows an empty page of its own instead of one it will not load, and says no more.
    if (mUnderWay && isBlank(url) && !mUrl.empty() && !isBlank(mUrl) && !mFailed) {
        mFailed = true;
        outcome.report =
            errorReport(LoadErrorTypeForCode(kURLErrorCannotConnectToHost), mUrl, kURLErrorCannotConnectToHost);
        outcome.loadFailed = true;
    }
    return outcome;
}

NavigationTracker::Outcome NavigationTracker::failed(const std::string& failingUrl, int32_t code) {
    Outcome outcome;
    if (mFailed) return outcome;
    mFailed = true;
    const std::string url = failingUrl.empty() ? mUrl : failingUrl;
    const int32_t reported = mOvertaken ? kURLErrorCancelled : code;
    // A status the main resource answered with was its report already.
    if (!mStatusReported) outcome.report = ClassifyResourceFailure(url, url, reported);
    // A cancelled load gave way to another one, which the waiting messages are for.
    outcome.loadFailed = reported != kURLErrorCancelled;
    return outcome;
}

NavigationTracker::Outcome NavigationTracker::finished(const std::string& url) {
    Outcome outcome;
    const bool ended = mFailed || mOvertaken;
    mUnderWay = false;
    mFailed = false;
    mOvertaken = false;
    if (ended) return outcome;
    outcome.loadCompleteUrl = url;
    outcome.pageReady = true;
    return outcome;
}

NavigationTracker::Outcome NavigationTracker::processEnded() {
    Outcome outcome;
    outcome.pageGone = true;
    const std::string shown = !mCommittedUrl.empty() ? mCommittedUrl : mUrl;
    outcome.report = errorReport(OtherLoadError, shown, kViewErrorWebProcessEnded);
    mUnderWay = false;
    mCommitted = false;
    mFailed = false;
    mStatusReported = false;
    mOvertaken = false;
    mStartUrl.clear();
    mUrl.clear();
    return outcome;
}

}  // namespace zivo::engine::gtk
