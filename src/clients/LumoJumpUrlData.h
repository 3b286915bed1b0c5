// The parameters of a sign-in jump URL the container opens. The proxy password travels in the
// payload because the container needs it; nothing here logs or keeps it.
#pragma once

#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT LumoJumpUrlData {
public:
    std::string clientId;
    std::string redirectURI;
    std::string scope;
    std::string responseType;
    std::string proxyUserName;
    std::string proxyPassword;
    std::string errorHandlingEnabled;  // passed on as text

    std::string toXmlString() const;
};
