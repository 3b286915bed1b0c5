// Builds the command-line XML with pugixml so that every value is escaped.
#include "core/CommandLine.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

namespace zivo::host {

std::string buildCommandLine(const AppletIdentity& identity) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CommandLineArguments");
    const auto add = [&root](const char* name, const std::string& value) {
        root.append_child(name).text().set(value.c_str());
    };
    add("appletID", identity.appletID);
    add("appletVersion", identity.appletVersion);
    add("appletInstanceID", identity.appletInstanceID);
    add("appletDIR", identity.appletDIR);
    add("isHighDPI", identity.isHighDPI ? "1" : "0");
    if (!identity.webProcessMemoryLimitMiB.empty()) add("webProcessMemoryLimitMiB", identity.webProcessMemoryLimitMiB);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

std::string currentDirectory() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string(".") : path.string();
}

}  // namespace zivo::host
