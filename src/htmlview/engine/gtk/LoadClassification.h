// Which callback a failed resource or an HTTP error response produces. Pure rules over texts and
// numbers; an empty URL text counts as absent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "htmlview/engine/HtmlViewTypes.h"

namespace zivo::engine::gtk {

using NorvUtils::UIUtils::HtmlLoadErrorType;
using NorvUtils::UIUtils::HtmlViewInitData;
using NorvUtils::UIUtils::NetworkError;

struct LoadReport {
    enum class Kind { None, Error, Warning };
    Kind kind = Kind::None;
    HtmlLoadErrorType type = NetworkError;
    std::string documentUrl;  // warnings only
    std::string failingUrl;
    int32_t code = 0;
};

// documentUrl: the page that requested the resource; failingUrl: the resource; code: a URL error code.
LoadReport ClassifyResourceFailure(std::string_view documentUrl, std::string_view failingUrl, int32_t code);

// Only HTTP responses with a status from 401 on produce a report.
LoadReport ClassifyResponse(std::string_view documentUrl, std::string_view responseUrl, bool isHttpResponse,
                            unsigned status);

// Calls the record's error or warning callback for the report; a null callback is skipped.
void DeliverLoadReport(const LoadReport& report, const HtmlViewInitData& data);

}  // namespace zivo::engine::gtk
