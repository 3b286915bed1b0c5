// The <loadDetails/> payload of a view's load notification, read back for the trace and for waits.
#pragma once

#include <optional>
#include <string>

namespace zivo::host {

struct LoadDetails {
    std::string status;  // "success", "error" or "warning"
    std::string errorCode;
    std::string errorType;
    std::string browserInstanceID;
    std::string initURL;
    std::string urlLoaded;
    std::string errorURL;

    // urlLoaded for a completed load, errorURL otherwise.
    const std::string& url() const { return status == "success" ? urlLoaded : errorURL; }
};

// Nullopt when `payload` is not a <loadDetails> document.
std::optional<LoadDetails> readLoadDetails(const std::string& payload);

}  // namespace zivo::host
