#include "clients/LumoJumpUrlData.h"

#include "clients/RecordXmlInternal.h"

std::string LumoJumpUrlData::toXmlString() const {
    return RecordXml::Write("JumpUrlData", [this](RecordXml::Writer& out) {
        out.text("clientId", clientId);
        out.text("redirectURI", redirectURI);
        out.text("scope", scope);
        out.text("responseType", responseType);
        out.text("proxyUserName", proxyUserName);
        out.text("proxyPassword", proxyPassword);
        out.text("errorHandlingEnabled", errorHandlingEnabled);
    });
}
