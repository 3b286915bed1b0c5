#include "htmlview/engine/gtk/LoadClassification.h"

#include "htmlview/engine/gtk/UrlErrorCodes.h"

namespace zivo::engine::gtk {

namespace {

constexpr int32_t kCancelled = -999;
constexpr unsigned kFirstReportedStatus = 401;

LoadReport makeReport(LoadReport::Kind kind, HtmlLoadErrorType type, std::string_view documentUrl,
                      std::string_view failingUrl, int32_t code) {
    LoadReport report;
    report.kind = kind;
    report.type = type;
    if (kind == LoadReport::Kind::Warning) report.documentUrl = std::string(documentUrl);
    report.failingUrl = std::string(failingUrl);
    report.code = code;
    return report;
}

}  // namespace

LoadReport ClassifyResourceFailure(std::string_view documentUrl, std::string_view failingUrl, int32_t code) {
    if (failingUrl.empty()) return {};
    const HtmlLoadErrorType type = LoadErrorTypeForCode(code);
    if (documentUrl.empty()) return makeReport(LoadReport::Kind::Error, type, documentUrl, failingUrl, code);
    // A cancelled page load is a warning: the view went on to something else.
    if (documentUrl != failingUrl || code == kCancelled) {
        return makeReport(LoadReport::Kind::Warning, type, documentUrl, failingUrl, code);
    }
    return makeReport(LoadReport::Kind::Error, type, documentUrl, failingUrl, code);
}

LoadReport ClassifyResponse(std::string_view documentUrl, std::string_view responseUrl, bool isHttpResponse,
                            unsigned status) {
    if (!isHttpResponse || status < kFirstReportedStatus || responseUrl.empty()) return {};
    const auto code = static_cast<int32_t>(status);
    if (!documentUrl.empty() && documentUrl != responseUrl) {
        return makeReport(LoadReport::Kind::Warning, NetworkError, documentUrl, responseUrl, code);
    }
    return makeReport(LoadReport::Kind::Error, NetworkError, documentUrl, responseUrl, code);
}

void DeliverLoadReport(const LoadReport& report, const HtmlViewInitData& data) {
    switch (report.kind) {
        case LoadReport::Kind::Error:
            if (data.loadErrorCallbackFnPtr) {
                data.loadErrorCallbackFnPtr(report.type, report.failingUrl, report.code, data.callbackContext);
            }
            break;
        case LoadReport::Kind::Warning:
            if (data.loadWarningCallbackFnPtr) {
                data.loadWarningCallbackFnPtr(report.type, report.documentUrl, report.failingUrl, report.code,
                                              data.callbackContext);
            }
            break;
        case LoadReport::Kind::None:
            break;
    }
}

}  // namespace zivo::engine::gtk
