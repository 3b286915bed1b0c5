// The failure and response tables, and the error codes they are fed with.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include "htmlview/engine/gtk/LoadClassification.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::ProxyError;
namespace {

using Kind = LoadReport::Kind;

// The code is not among these fields: it must come through unchanged, so the tests pass their
// input code or status separately.
struct Expected {
    Kind kind;
    HtmlLoadErrorType type;
    const char* documentUrl;
    const char* failingUrl;
};

void expectReport(const LoadReport& report, const Expected& expected, int32_t code, const char* row) {
    EXPECT_EQ(report.kind, expected.kind) << row;
    // Nothing else of a None report is compared, so the type and URLs in such rows are fillers.
    if (expected.kind == Kind::None) return;
    EXPECT_EQ(report.type, expected.type) << row;
    EXPECT_EQ(report.documentUrl, expected.documentUrl) << row;
    EXPECT_EQ(report.failingUrl, expected.failingUrl) << row;
    EXPECT_EQ(report.code, code) << row;
}

// A failure is a warning if a document is there and either another URL failed or the load was
// cancelled (-999); otherwise it is an error. So -999 on the page itself is a warning, but the
// same code with no document is an error. Without a failing URL there is nothing to report.
TEST(LoadClassification, ResourceFailures) {
    const struct {
        const char* row;
        // Empty while no document exists yet. Only warnings carry it on; an error report leaves
        // its document URL empty and names just the failing URL.
        const char* documentUrl;
        const char* failingUrl;
        // -1004 makes the type ProxyError whether the report is a warning or an error; the other
        // codes here give NetworkError.
        int32_t code;
        Expected expected;
    } rows[] = {
        {"sub-resource",
         "http://a/",
         "http://a/i.png",
         -1009,
         {Kind::Warning, NetworkError, "http://a/", "http://a/i.png"}},
        {"sub-resource refused",
         "http://a/",
         "http://b/",
         -1004,
         {Kind::Warning, ProxyError, "http://a/", "http://b/"}},
        {"page cancelled", "http://a/", "http://a/", -999, {Kind::Warning, NetworkError, "http://a/", "http://a/"}},
        {"page failed", "http://a/", "http://a/", -1001, {Kind::Error, NetworkError, "", "http://a/"}},
        {"page refused", "http://a/", "http://a/", -1004, {Kind::Error, ProxyError, "", "http://a/"}},
        {"no document", "", "http://a/", -999, {Kind::Error, NetworkError, "", "http://a/"}},
        {"no failing URL", "http://a/", "", -1004, {Kind::None, NetworkError, "", ""}},
    };
    for (const auto& r : rows)
        expectReport(ClassifyResourceFailure(r.documentUrl, r.failingUrl, r.code), r.expected, r.code, r.row);
}

// Reporting starts above 400: 401 is reported and 400 is not. Sub-resource or page then decides
// between warning and error, as for failures.
TEST(LoadClassification, Responses) {
    const struct {
        const char* row;
        const char* documentUrl;
        const char* responseUrl;
        // The status counts only for HTTP: the file URL carries 404 here and still gives no
        // report.
        bool http;
        unsigned status;
        Expected expected;
    } rows[] = {
        {"sub-resource 404",
         "http://a/",
         "http://a/i.png",
         true,
         404,
         {Kind::Warning, NetworkError, "http://a/", "http://a/i.png"}},
        {"page 401", "http://a/", "http://a/", true, 401, {Kind::Error, NetworkError, "", "http://a/"}},
        {"no document 500", "", "http://a/", true, 500, {Kind::Error, NetworkError, "", "http://a/"}},
        {"400", "http://a/", "http://a/i.png", true, 400, {Kind::None, NetworkError, "", ""}},
        {"200", "http://a/", "http://a/", true, 200, {Kind::None, NetworkError, "", ""}},
        {"not HTTP", "http://a/", "file:///x", false, 404, {Kind::None, NetworkError, "", ""}},
        {"no response URL", "http://a/", "", true, 404, {Kind::None, NetworkError, "", ""}},
    };
    for (const auto& r : rows) {
        // The HTTP status itself becomes the report's code, in the same field that holds the
        // negative loading codes.
        expectReport(ClassifyResponse(r.documentUrl, r.responseUrl, r.http, r.status), r.expected, int32_t(r.status),
                     r.row);
    }
}

// One shape for both callbacks, with the name of the one that ran, so a report sent to the wrong
// callback shows up.
struct Recorded {
    std::string call;
    HtmlLoadErrorType type = NetworkError;
    std::string documentUrl, failingUrl;
    int32_t code = 0;
    void* context = nullptr;
};
// At namespace scope so that the callbacks can write to it without capturing anything; what they
// need from the caller arrives through the context pointer.
Recorded gRecorded;

TEST(LoadClassification, ReportsReachTheirCallbackWithTheContext) {
    HtmlViewInitData data;
    int context = 0;
    data.callbackContext = &context;
    // Both callbacks are still unset, so delivery has to check for them before calling.
    DeliverLoadReport(ClassifyResourceFailure("http://a/", "http://a/", -1004), data);  // no callbacks: nothing
    data.loadErrorCallbackFnPtr = [](HtmlLoadErrorType type, const std::string& url, int32_t code, void* ctx) {
        // The error callback has no parameter for the document, so the empty string is filled in
        // here.
        gRecorded = {"error", type, "", url, code, ctx};
        return true;
    };
    data.loadWarningCallbackFnPtr = [](HtmlLoadErrorType type, const std::string& doc, const std::string& url,
                                       int32_t code, void* ctx) {
        gRecorded = {"warning", type, doc, url, code, ctx};
        return true;
    };
    // The failing URL is the page itself and the code is not -999, so this is an error; the 404
    // image further down is the warning.
    DeliverLoadReport(ClassifyResourceFailure("http://a/", "http://a/", -1004), data);
    EXPECT_EQ(gRecorded.call, "error");
    EXPECT_EQ(gRecorded.type, ProxyError);
    EXPECT_EQ(gRecorded.failingUrl, "http://a/");
    EXPECT_EQ(gRecorded.code, -1004);
    // The address is compared, not a value: the owner must get back the very pointer it put in the
    // init data.
    EXPECT_EQ(gRecorded.context, &context);
    DeliverLoadReport(ClassifyResponse("http://a/", "http://a/i.png", true, 404), data);
    EXPECT_EQ(gRecorded.call, "warning");
    EXPECT_EQ(gRecorded.documentUrl, "http://a/");
    EXPECT_EQ(gRecorded.failingUrl, "http://a/i.png");
    EXPECT_EQ(gRecorded.code, 404);
}

// The domain has to be looked at along with the code, as the numbers overlap between domains. "Not
// found" is -1100 from G_IO_ERROR but -1003 from the resolver. Refused and unreachable hosts share
// -1004, while an unknown domain or an unlisted code falls back to -1.
TEST(UrlErrorCodes, GLibAndWebKitErrorsMapOntoURLLoadingCodes) {
    const struct {
        GQuark domain;
        int code;
        int32_t expected;
    } rows[] = {
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, -1004},
        {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, -1004},
        {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, -1009},
        {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, -1001},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, -999},
        {G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, -1003},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, -1100},
        {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, -1005},
        {G_IO_ERROR, G_IO_ERROR_FAILED, -1},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, -1003},
        {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, -1003},
        {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, -1200},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, -999},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, -1100},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, -1002},
        {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, -1},
        {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, -1},
        {SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS, -1007},
        {g_quark_from_static_string("elsewhere"), 7, -1},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(UrlErrorCode(r.domain, r.code), r.expected) << g_quark_to_string(r.domain) << " " << r.code;
    }
    // A missing error is accepted and gives the general code.
    EXPECT_EQ(UrlErrorCode(nullptr), -1);
    // This is what turns a refused connection into a proxyError. An unresolved host stays a
    // network error, and so does an HTTP status, which passes through the same function.
    EXPECT_EQ(LoadErrorTypeForCode(-1004), ProxyError);
    EXPECT_EQ(LoadErrorTypeForCode(-1003), NetworkError);
    EXPECT_EQ(LoadErrorTypeForCode(404), NetworkError);
}

}  // namespace
}  // namespace zivo::engine::gtk
