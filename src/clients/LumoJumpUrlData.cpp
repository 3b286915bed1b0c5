#include "clients/LumoJumpUrlData.h"

#include "clients/RecordXmlInternal.h"

namespace records = zivo::clients::records;

std::string LumoJumpUrlData::toXmlString() const {
    return records::Write("JumpUrlData", [this](records::Writer& out) {
        out.text("clientId", clientId);
        out.text("redirectURI", redirectURI);
        out.text("scope", scope);
        out.text("responseType", responseType);
        out.text("proxyUserName", proxyUserName);
        out.text("proxyPassword", proxyPassword);
        out.text("errorHandlingEnabled", errorHandlingEnabled);
    });
}
