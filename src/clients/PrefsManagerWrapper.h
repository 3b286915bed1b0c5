// An applet's preferences and local configuration: each preference call is one synchronous request
// to the host's preferences service; the local configuration file, whose path that service hands
// out, is read into lookup tables for configuration values and URL redirections.
//
// Without a transport (no gateway, or a host without a send callback) every request reports false.
// The tables are not guarded: initLocalConfig must not run while another thread reads them.
#pragma once

#include <map>
#include <string>

#include "ZivoExport.h"
#include "clients/PrefsManagerClientInfo.h"

class ExternalGatewayBase;

// An applet's preferences, through the host's preferences service, and its local configuration tables.
class ZIVO_EXPORT PrefsManagerWrapper {
public:
    // The gateway is not owned and must outlive the wrapper.
    PrefsManagerWrapper(ExternalGatewayBase* gateway, const PrefsManagerClientInfo& clientInfo);
    ~PrefsManagerWrapper();

    // Sends one request to the service and waits for the reply (out: "" when the host gave none).
    // False, and nothing sent, without a transport.
    bool sendMessageFromClient(const std::string& name, const std::string& data, std::string& reply);

    // The reply is the value; `value` is left alone when nothing could be asked.
    bool getValue(const std::string& key, const std::string& defaultValue, std::string& value, bool global = false);
    // True exactly when the service replies "Success".
    bool setValue(const std::string& key, const std::string& value, bool persist, bool global = false);
    bool clearValue(const std::string& key, bool global = false);
    // True once the request went out; the reply is not looked at.
    bool clearPrefCache(bool global = false);
    // The argument has no effect; the service saves everything.
    bool save(bool unused = true);
    // The service's reply: an XML document whose "output" element holds the file's path.
    bool getKOVAConfigXmlPath(std::string& reply);

    // Asks for the path, reads the file and adds what it holds to the tables (a key already present
    // keeps its value). False when there is no path, or the file cannot be read or parsed.
    bool initLocalConfig();
    // configs[ns][name] when both are present, else the default ("" for null).
    std::string getNamespaceProperty(const std::string& ns, const std::string& name, const char* defaultValue) const;
    // The URL redirected by the first table entry that matches its address, its scheme and host, or its
    // host; "" for "".
    std::string getRedirectionUrl(const std::string& url) const;
    // "https://" of "https://h/p"; "http://" when there is no "://".
    static std::string getProtocolFromURL(const std::string& url);
    // "h:1" of "https://h:1/p": what follows "://" up to the first "/".
    static std::string getHostNameWithPortFromURL(const std::string& url);

    // What initLocalConfig read: redirection source to target, namespace to (entry to value). Byte-wise
    // ordered; the tables only ever grow.
    std::map<std::string, std::string> redirections;
    std::map<std::string, std::map<std::string, std::string>> configs;
    // The last initLocalConfig's summary: <data><configs>…</configs><redirections>…</redirections></data>.
    std::string localConfigSummaryXml;
    // The file's text as first read; never reloaded once filled.
    std::string localConfigFileContent;

private:
    bool loadLocalConfig(std::string& summary);

    ExternalGatewayBase* mGateway;
    PrefsManagerClientInfo mClientInfo;
};
