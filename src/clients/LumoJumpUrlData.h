// The parameters of a sign-in jump URL the container opens. The proxy password travels in the
// payload because the container needs it; nothing here logs or keeps it.
#pragma once

#include <string>

#include "ZivoExport.h"

// A sign-in jump URL's parameters; its fields are the elements of the <JumpUrlData/> payload.
class ZIVO_EXPORT LumoJumpUrlData {
public:
    std::string clientId;              // <clientId>: the sign-in client's id
    std::string redirectURI;           // <redirectURI>: where the sign-in returns to
    std::string scope;                 // <scope>: the scopes asked for
    std::string responseType;          // <responseType>: the kind of response asked for
    std::string proxyUserName;         // <proxyUserName>: the proxy's user name
    std::string proxyPassword;         // <proxyPassword>: the proxy's password
    std::string errorHandlingEnabled;  // <errorHandlingEnabled>: passed on as text

    // The <JumpUrlData/> payload.
    std::string toXmlString() const;
};
