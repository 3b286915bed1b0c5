#include "clients/ProxyCredentials.h"

#include "clients/RecordXmlInternal.h"
#include "utils/GuardedInternal.h"

namespace records = zivo::clients::records;

bool ProxyCredentials::initWithXml(const std::string& xml) noexcept {
    return zivo::utils::Guarded(false, [&] {
        const records::Reader in(xml);
        if (!in.parsed() || !in.document().nodeExistsXQuery("/proxy-preferences")) return false;
        std::string user = userName;
        std::string secret = password;
        in.document().stringValueForXQuery("/proxy-preferences/proxy-user", user);
        in.document().stringValueForXQuery("/proxy-preferences/proxy-password", secret);
        userName.swap(user);
        password.swap(secret);
        return true;
    });
}
