#include "live/PageScript.h"

#include <cstring>
#include <sstream>

#include <pugixml.hpp>

namespace zivo::host {

std::string evaluateScriptPayload(const std::string& code) {
    pugi::xml_document document;
    document.append_child("script").text().set(code.c_str());
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

std::optional<ScriptResult> readScriptResult(const std::string& payload) {
    pugi::xml_document document;
    if (!document.load_buffer(payload.data(), payload.size())) return std::nullopt;
    const pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "scriptResult") != 0) return std::nullopt;
    ScriptResult result;
    if (const pugi::xml_node error = root.child("error")) {
        result.failed = true;
        result.text = error.text().get();
    } else {
        result.text = root.child("value").text().get();
    }
    return result;
}

}  // namespace zivo::host
