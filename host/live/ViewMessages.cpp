// Payloads are built with pugixml so that URLs and ids with markup characters stay intact.
#include "live/ViewMessages.h"

#include <charconv>
#include <cstdint>
#include <sstream>

#include <pugixml.hpp>

namespace zivo::host {

std::string pointerText(const void* pointer) {
    char buffer[2 + 2 * sizeof(std::uintptr_t)] = {'0', 'x'};
    const auto result =
        std::to_chars(buffer + 2, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(pointer), 16);
    return std::string(buffer, result.ptr);
}

std::string flatPayload(const std::initializer_list<std::pair<const char*, std::string>>& elements) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    for (const auto& [name, value] : elements) root.append_child(name).text().set(value.c_str());
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

MessageFields ViewMessages::base(const std::string& name) const {
    MessageFields fields;
    fields.targetType = std::string("Applet");
    fields.targetID = mLibrary.appletID;
    fields.targetVersion = mLibrary.appletVersion;
    fields.targetInstanceID = mLibrary.appletInstanceID;
    fields.sourceID = std::string(kHostAppletID);
    fields.sourceVersion = std::string(kHostAppletVersion);
    fields.sourceInstanceID = std::string(kHostAppletInstanceID);
    fields.message = name;
    return fields;
}

MessageFields ViewMessages::createView(const CreateViewRequest& request) const {
    MessageFields fields = base("CreateView");
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("data");
    const auto add = [&root](const char* name, const std::string& value) {
        root.append_child(name).text().set(value.c_str());
    };
    add("instanceID", request.instanceID);
    add("parentViewPtr", pointerText(request.parentView));
    add("initURL", request.url);
    if (!request.enableUIDelegate.empty()) add("enableUIDelegate", request.enableUIDelegate);
    if (request.recreate) add("recreate", "true");
    add("callbackMessageName", request.callbackMessageName);
    std::ostringstream out;
    document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    fields.xmlData = out.str();
    return fields;
}

MessageFields ViewMessages::changeURL(const std::string& instanceID, const std::string& url) const {
    MessageFields fields = base("ChangeURL");
    fields.xmlData = flatPayload({{"instanceID", instanceID}, {"initURL", url}});
    return fields;
}

MessageFields ViewMessages::showView(const std::string& instanceID) const {
    MessageFields fields = base("ShowView");
    fields.xmlData = flatPayload({{"instanceID", instanceID}});
    return fields;
}

MessageFields ViewMessages::hideView(const std::string& instanceID) const {
    MessageFields fields = base("HideView");
    fields.xmlData = flatPayload({{"instanceID", instanceID}});
    return fields;
}

MessageFields ViewMessages::deleteView(const std::string& instanceID) const {
    MessageFields fields = base("DeleteView");
    fields.xmlData = flatPayload({{"instanceID", instanceID}});
    return fields;
}

MessageFields ViewMessages::setProxyCredentials(const std::string& user, const std::string& password) const {
    MessageFields fields = base("SetProxyCredentials");
    fields.xmlData = flatPayload({{"user", user}, {"password", password}});
    return fields;
}

MessageFields ViewMessages::toPage(const std::string& instanceID, const std::string& name, const std::string& payload,
                                   const std::string& requestID) const {
    MessageFields fields = base(name);
    fields.targetInstanceID = instanceID;
    fields.xmlData = payload;
    fields.requestID = requestID;
    return fields;
}

}  // namespace zivo::host
