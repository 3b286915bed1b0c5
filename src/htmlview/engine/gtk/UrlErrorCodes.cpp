#include "htmlview/engine/gtk/UrlErrorCodes.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include "htmlview/engine/gtk/Toolkit.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::NetworkError;
using NorvUtils::UIUtils::ProxyError;

namespace {

int32_t ioErrorCode(int code) {
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
            return kURLErrorCannotConnectToHost;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            return kURLErrorNotConnectedToInternet;
        case G_IO_ERROR_TIMED_OUT:
            return kURLErrorTimedOut;
        case G_IO_ERROR_CANCELLED:
            return kURLErrorCancelled;
        case G_IO_ERROR_HOST_NOT_FOUND:
            return kURLErrorCannotFindHost;
        case G_IO_ERROR_NOT_FOUND:
            return kURLErrorFileDoesNotExist;
        case G_IO_ERROR_CONNECTION_CLOSED:
            return kURLErrorNetworkConnectionLost;
        default:
            return kURLErrorUnknown;
    }
}

int32_t webkitNetworkErrorCode(int code) {
    switch (code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return kURLErrorCancelled;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
            return kURLErrorFileDoesNotExist;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
            return kURLErrorUnsupportedURL;
        default:
            return kURLErrorUnknown;
    }
}

}  // namespace

int32_t UrlErrorCode(GQuark domain, int code) {
    if (domain == G_IO_ERROR) return ioErrorCode(code);
    if (domain == G_RESOLVER_ERROR) {
        return code == G_RESOLVER_ERROR_INTERNAL ? kURLErrorUnknown : kURLErrorCannotFindHost;
    }
    if (domain == G_TLS_ERROR) return kURLErrorSecureConnectionFailed;
    if (domain == WEBKIT_NETWORK_ERROR) return webkitNetworkErrorCode(code);
    if (domain == SOUP_SESSION_ERROR && code == SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS) {
        return kURLErrorHTTPTooManyRedirects;
    }
    return kURLErrorUnknown;
}

int32_t UrlErrorCode(const GError* error) {
    return error ? UrlErrorCode(error->domain, error->code) : kURLErrorUnknown;
}

bool IsNetworkLayerCancellation(const GError* error) {
    return error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED;
}

HtmlLoadErrorType LoadErrorTypeForCode(int32_t code) {
    return code == kURLErrorCannotConnectToHost ? ProxyError : NetworkError;
}

}  // namespace zivo::engine::gtk
