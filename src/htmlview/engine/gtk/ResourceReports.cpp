/*
 * Turns WebKit's resource errors and responses into LoadReport values. Both functions collect a
 * URL and a code and leave the verdict to a classifier; each adds one case of its own, a cancelled
 * load and a refusal by the proxy.
 */
#include "htmlview/engine/gtk/ResourceReports.h"

#include "htmlview/engine/gtk/HTMLViewProxyManager.h"
#include "htmlview/engine/gtk/UrlErrorCodes.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::ProxyError;

namespace {

std::string text(const char* value) { return value ? value : ""; }

bool isHttpUrl(const char* url) {
    return url && (g_str_has_prefix(url, "http://") || g_str_has_prefix(url, "https://"));
}

}  // namespace

LoadReport ResourceFailureReport(const std::string& documentUrl, WebKitWebResource* resource, const GError* error,
                                 bool statusReported) {
    const char* url = webkit_web_resource_get_uri(resource);
    const int32_t code = HTMLViewProxyManager::relayedErrorCode(url, UrlErrorCode(error));
    // Only a cancellation is dropped; another error after a reported response, such as a broken
    // connection, is still classified.
    if (statusReported && code == kURLErrorCancelled) return {};
    return ClassifyResourceFailure(documentUrl, text(url), code);
}

LoadReport ResourceResponseReport(const std::string& documentUrl, WebKitWebResource* resource, bool mainResource) {
    WebKitURIResponse* response = webkit_web_resource_get_response(resource);
    if (!response) return {};
    const std::string responseUrl = text(webkit_uri_response_get_uri(response));
    const unsigned status = webkit_uri_response_get_status_code(response);
    // A main resource is its own document, so its URL is passed for both. Another scheme, or
    // status 0, is passed as not being an HTTP response.
    LoadReport report = ClassifyResponse(mainResource ? responseUrl : documentUrl, responseUrl,
                                         isHttpUrl(responseUrl.c_str()) && status > 0, status);
    // A site can answer 401 as well as the proxy, so the type changes only when the response is
    // recognised as the proxy's.
    if (report.kind != LoadReport::Kind::None && status == 401 && HTMLViewProxyManager::isProxyRefusal(response)) {
        report.type = ProxyError;
    }
    return report;
}

}  // namespace zivo::engine::gtk
