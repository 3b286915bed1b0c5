#include "live/LoadDetails.h"

#include <cstring>

#include <pugixml.hpp>

namespace zivo::host {

std::optional<LoadDetails> readLoadDetails(const std::string& payload) {
    if (payload.find("loadDetails") == std::string::npos) return std::nullopt;
    pugi::xml_document document;
    if (!document.load_buffer(payload.data(), payload.size())) return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "loadDetails") != 0) return std::nullopt;
    LoadDetails details;
    details.status = root.child_value("status");
    details.errorCode = root.child_value("errorCode");
    details.errorType = root.child_value("errorType");
    details.browserInstanceID = root.child_value("browserInstanceID");
    details.initURL = root.child_value("initURL");
    details.urlLoaded = root.child_value("urlLoaded");
    details.errorURL = root.child_value("errorURL");
    return details;
}

}  // namespace zivo::host
