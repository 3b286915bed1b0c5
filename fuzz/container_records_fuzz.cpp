// Any text a container may hand back as a UI record: every record reads it without crashing, and
// what each one writes from the result always parses again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "clients/AlertData.h"
#include "clients/AlertWithListData.h"
#include "clients/DockData.h"
#include "clients/HeaderBarData.h"
#include "clients/NotificationIconData.h"
#include "clients/PinData.h"
#include "clients/ProxyCredentials.h"
#include "clients/StatusBarData.h"
#include "clients/TrayNotificationData.h"
#include "utils/xml/XMLParser2.h"

namespace {

template <typename Record>
void readAndWrite(const std::string& text) {
    const std::string written = Record(text).toXmlString();
    NorvUtils::XMLParser2 parser;
    if (!parser.initWithXMLString(written)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    readAndWrite<AlertData>(text);
    readAndWrite<AlertWithListData>(text);
    readAndWrite<StatusBarData>(text);
    readAndWrite<HeaderBarData>(text);
    readAndWrite<DockData>(text);
    readAndWrite<NotificationIconData>(text);
    readAndWrite<PinData>(text);
    readAndWrite<TrayNotificationData>(text);
    ProxyCredentials credentials;
    (void)credentials.initWithXml(text);
    return 0;
}
