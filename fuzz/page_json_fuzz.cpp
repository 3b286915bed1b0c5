// The JSON a page gets, made straight from the message, must be the text the long way makes: the
// message's <command/> form converted by xml2json. Any difference, in text or in success, is a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frame/MessageObject.h"
#include "htmlview/applet/MessageJson.h"
#include "htmlview/applet/Xml2Json.h"

namespace {

// The input is the payload, then the fields, separated by the byte 0x1f; the first byte's bits
// are the flags.
MessageObject messageFrom(std::string_view input) {
    MessageObject message;
    const unsigned flags = input.empty() ? 0 : static_cast<unsigned char>(input[0]);
    if (!input.empty()) input.remove_prefix(1);
    std::string* parts[] = {&message.xmlData,  &message.requestID,     &message.targetType,
                            &message.targetID, &message.targetVersion, &message.targetInstanceID,
                            &message.sourceID, &message.sourceVersion, &message.sourceInstanceID,
                            &message.message};
    for (std::string* part : parts) {
        const std::size_t end = input.find('\x1f');
        *part = std::string(input.substr(0, end));
        if (end == std::string_view::npos) break;
        input.remove_prefix(end + 1);
    }
    message.isAsync = flags & 1;
    message.enableLog = flags & 2;
    message.mainThread = flags & 4;
    message.isMsgExternal = flags & 8;
    message.isInterProcessMsg = flags & 16;
    message.isInterCoreMsg = flags & 32;
    return message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MessageObject message = messageFrom({reinterpret_cast<const char*>(data), size});
    std::string direct, longWay;
    const bool directMade = MessageToPageJson(message, direct);
    const bool longWayMade = xml2jsonNoThrow(message.ConvertToXMLString(true), longWay);
    if (directMade != longWayMade || (directMade && direct != longWay)) std::abort();
    return 0;
}
