// The proxy credentials the container hands out.
#pragma once

#include <string>

#include "ZivoExport.h"

class ZIVO_EXPORT ProxyCredentials {
public:
    std::string userName;
    std::string password;

    // False, changing nothing, unless the text parses with the root "proxy-preferences"; then each
    // of "proxy-user" and "proxy-password" that is present replaces its field.
    bool initWithXml(const std::string& xml) noexcept;
};
