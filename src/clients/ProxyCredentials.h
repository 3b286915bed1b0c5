// The proxy credentials the container hands out.
#pragma once

#include <string>

#include "ZivoExport.h"

// A proxy user name and password, read from the container's <proxy-preferences/> reply.
class ZIVO_EXPORT ProxyCredentials {
public:
    std::string userName;  // <proxy-user>: the user name
    std::string password;  // <proxy-password>: the password

    // False, changing nothing, unless the text parses with the root "proxy-preferences"; then each
    // of "proxy-user" and "proxy-password" that is present replaces its field.
    bool initWithXml(const std::string& xml) noexcept;
};
