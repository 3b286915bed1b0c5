// The messages a host sends to drive views, built the way an owning applet would send them.
#pragma once

#include <string>

#include "core/CommandLine.h"
#include "core/MessageFields.h"

namespace zivo::host {

// The applet the host plays when it owns views: load notifications are addressed to it.
inline constexpr const char* kHostAppletID = "ZIVO_Host";
inline constexpr const char* kHostAppletVersion = "1.0";
inline constexpr const char* kHostAppletInstanceID = "ZIVO_Host_1";

// A pointer as the library reads it: "0x" and lower-case hexadecimal digits.
std::string pointerText(const void* pointer);

struct CreateViewRequest {
    std::string instanceID;
    const void* parentView = nullptr;
    std::string url;
    std::string callbackMessageName;
    std::string enableUIDelegate;  // "" leaves the element out
    bool recreate = false;
};

class ViewMessages {
public:
    explicit ViewMessages(AppletIdentity library) : mLibrary(std::move(library)) {}

    MessageFields createView(const CreateViewRequest& request) const;
    MessageFields changeURL(const std::string& instanceID, const std::string& url) const;
    MessageFields showView(const std::string& instanceID) const;
    MessageFields hideView(const std::string& instanceID) const;
    MessageFields deleteView(const std::string& instanceID) const;
    MessageFields setProxyCredentials(const std::string& user, const std::string& password) const;
    // A message no handler knows, addressed to the view: the library hands it to the page as JSON.
    // `payload` is sent as it is (XML or plain text).
    MessageFields toPage(const std::string& instanceID, const std::string& name, const std::string& payload,
                         const std::string& requestID = "") const;

private:
    MessageFields base(const std::string& name) const;

    AppletIdentity mLibrary;
};

// Element name to text, as a flat <data/> payload, values escaped.
std::string flatPayload(const std::initializer_list<std::pair<const char*, std::string>>& elements);

}  // namespace zivo::host
