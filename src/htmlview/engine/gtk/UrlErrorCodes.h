// The one table that turns GLib and WebKit load errors into the URL-loading error codes the owning
// applets know (negative numbers); HTTP statuses are reported as they are, positive.
#pragma once

#include <glib.h>

#include <cstdint>

#include "htmlview/engine/HtmlViewTypes.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::HtmlLoadErrorType;

inline constexpr int32_t kURLErrorUnknown = -1;
inline constexpr int32_t kURLErrorCancelled = -999;
inline constexpr int32_t kURLErrorTimedOut = -1001;
inline constexpr int32_t kURLErrorUnsupportedURL = -1002;
inline constexpr int32_t kURLErrorCannotFindHost = -1003;
inline constexpr int32_t kURLErrorCannotConnectToHost = -1004;
inline constexpr int32_t kURLErrorNetworkConnectionLost = -1005;
inline constexpr int32_t kURLErrorHTTPTooManyRedirects = -1007;
inline constexpr int32_t kURLErrorNotConnectedToInternet = -1009;
inline constexpr int32_t kURLErrorFileDoesNotExist = -1100;
inline constexpr int32_t kURLErrorSecureConnectionFailed = -1200;

// kURLErrorUnknown for a null error and for everything the table does not name.
int32_t UrlErrorCode(const GError* error);
int32_t UrlErrorCode(GQuark domain, int code);

// The engine's network layer cancelled the request itself (GIO's cancellation): nothing in the
// engine's loader or the library asked it to stop, which reports the engine's own cancelled error.
bool IsNetworkLayerCancellation(const GError* error);

// ProxyError for a connection that could not be made (-1004), NetworkError for everything else.
HtmlLoadErrorType LoadErrorTypeForCode(int32_t code);

}  // namespace zivo::engine::gtk
