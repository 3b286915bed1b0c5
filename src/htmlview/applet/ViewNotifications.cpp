// The views' callbacks: page messages relayed to the host, load results turned into <loadDetails/>
// notifications for the applet that owns the view.
#include <array>
#include <iterator>

#include "frame/MessageFieldsInternal.h"
#include "frame/PageMessageSenderInternal.h"
#include "frame/TargetTypes.h"
#include "htmlview/applet/PageMessageLimits.h"
#include "htmlview/applet/Utf8Decoding.h"
#include "htmlview/applet/Xml10Text.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "htmlview/bridge/BridgeProtocol.h"
#include "htmlview/bridge/CallInFlight.h"
#include "htmlview/bridge/PageCallChecks.h"
#include "utils/log/ZivoLog.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLNodePtr;
using NorvUtils::XMLParser2;
using NorvUtils::UIUtils::HtmlLoadErrorType;
using zivo::applet::kMaxPageMessageDepth;
using zivo::applet::MakeXml10Safe;
using zivo::applet::PageMessageTooDeep;
using zivo::applet::ReplaceInvalidUtf8InPlace;
using zivo::applet::ViewAddress;
using zivo::frame::kMessagePayloadText;
using zivo::frame::kMessageTexts;
using zivo::frame::MessageText;

namespace {

struct LoadDetailsField {
    const char* name;
    std::string value;
};

std::string buildLoadDetails(const std::vector<LoadDetailsField>& fields) {
    XMLParser2 parser;
    XMLNodePtr root = nullptr;
    parser.initWithXMLString("<loadDetails/>");
    parser.getRootNode(root);
    for (const LoadDetailsField& field : fields) parser.addChildToNode(field.name, field.value, root);
    std::string text;
    parser.getXMLString(text);
    return text;
}

// Addresses a notification of the view of `context` to the applet that owns it; false when the
// view has left the registry.
bool addressNotification(const ZIVOMessageProcessor& processor, void* context, MessageObject& notification,
                         ViewAddress& address) {
    if (!processor.mViews.addressOf(context, address)) return false;
    notification.targetType = TargetType::kApplet;
    notification.targetID = address.sourceID;
    notification.targetVersion = address.sourceVersion;
    notification.targetInstanceID = address.sourceInstanceID;
    notification.message = address.callbackMessageName;
    notification.isAsync = true;
    return true;
}

// The page's text is valid UTF-8, but its character references may name what no UTF-8 text holds
// (&#xD800;, &#x110000;): the host gets those bytes as a browser reads them.
void makeTextsValid(MessageObject& message) {
    for (const MessageText& field : kMessageTexts) ReplaceInvalidUtf8InPlace(message.*field.member);
}

const char* errorTypeText(HtmlLoadErrorType type) {
    switch (type) {
        case NorvUtils::UIUtils::ProxyError:
            return "proxyError";
        case NorvUtils::UIUtils::NetworkError:
            return "networkError";
        case NorvUtils::UIUtils::OtherLoadError:
            break;
    }
    return nullptr;
}

// What a page's "RegisterApplet" payload gets from the library: the view's instance id where the page
// wrote none, and this applet's own identity, which only the library may state: elements of those names
// the page wrote are removed first, with a warning.
void completeRegistration(MessageObject& message, const std::string& instanceID,
                          const std::array<std::string, 3>& applet) {
    static const char* const kAppletElements[] = {"uiEngineAppletID", "uiEngineAppletVersion",
                                                  "uiEngineAppletInstanceID"};
    XMLParser2 payload;
    XMLNodePtr root = nullptr;
    if (!payload.initWithXMLString(message.xmlData) || !payload.getRootNode(root)) return;
    if (!payload.getNodeForXQuery("//instanceID", root)) payload.addChildToNode("instanceID", instanceID, root);
    std::string removed;
    for (const char* name : kAppletElements) {
        int count = 0;
        bool any = false;
        for (XMLNodePtr node : payload.getNodeListForXQuery(std::string("//") + name, &count, root)) {
            any = (node != root && payload.deleteNode(node)) || any;
        }
        if (any) removed += removed.empty() ? name : std::string(", ") + name;
    }
    if (!removed.empty()) {
        ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                 "The page of view \"%s\" wrote %s into its RegisterApplet message: removed, the library states "
                 "them",
                 instanceID.c_str(), removed.c_str());
    }
    for (std::size_t i = 0; i < applet.size(); ++i) payload.addChildToNode(kAppletElements[i], applet[i], root);
    payload.getXMLString(message.xmlData);
}

// The one warning for a page message that is no well-formed <command/> call, saying which view sent
// it and what the host gets in its place.
void logMalformedCall(const std::string& instanceID, std::string_view method, const char* fault,
                      const MessageObject& message) {
    bool anyField = message.targetType != TargetType::kInvalid;
    for (const MessageText& field : kMessageTexts) {
        if (field.member != &MessageObject::targetType && !(message.*field.member).empty()) anyField = true;
    }
    const std::string relayed =
        anyField ? "the host gets the fields it has (target type \"" + message.targetType + "\", message \"" +
                       message.message + "\")"
                 : std::string("the host gets a message with target type \"Invalid\" and every other field empty");
    ZIVO_LOG(NorvUtils::kLogWarning, "JS",
             "The page of view \"%s\" made a %.*s call that is not a well-formed <command/> call: %s; %s",
             instanceID.c_str(), static_cast<int>(method.size()), method.data(), fault, relayed.c_str());
}

}  // namespace

bool ZIVOMessageProcessor::htmlMessageCallbackFn(std::string_view, std::string_view second, void* context) {
    if (!context) return true;
    try {
        const zivo::bridge::CallInFlight* call = zivo::bridge::CurrentCall();
        const char* fault = zivo::bridge::TakeCallFault();
        if (PageMessageTooDeep(second)) {
            ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                     "Page message dropped: nested deeper than %d levels", kMaxPageMessageDepth);
            return true;
        }
        ZIVOMessageProcessor& processor = *GetInstance();
        std::string instanceID, bridgeOrigins;
        // A view that has left the registry speaks for nobody any more.
        if (!processor.mViews.identityOf(context, instanceID, bridgeOrigins)) return true;
        const std::string_view origin = call ? call->origin : std::string_view();
        if (!zivo::bridge::OriginAllowed(bridgeOrigins, origin)) {
            if (processor.mViews.firstRefusedOriginThisLoad(context)) {
                ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                         "The page of view \"%s\" is of origin \"%.*s\", which its bridge is not for (%s): its "
                         "messages are not relayed, nor the host's delivered (said once per page load)",
                         instanceID.c_str(), static_cast<int>(origin.size()), origin.data(), bridgeOrigins.c_str());
            }
            return true;
        }
        MessageObject message(second);
        // Only a character reference can make a text that is no UTF-8 of a valid page text.
        if (second.find('&') != std::string_view::npos) makeTextsValid(message);
        // The host reads the message with an XML 1.0 parser, which refuses a whole document for one
        // control character.
        bool mended = false;
        for (std::size_t i = 0; i < std::size(kMessageTexts); ++i) {
            mended = MakeXml10Safe(message.*kMessageTexts[i].member, i == kMessagePayloadText) || mended;
        }
        if (mended && processor.mViews.firstMendedTextThisLoad(context)) {
            ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                     "A message of view \"%s\" held characters XML 1.0 does not allow (control characters, U+FFFE, "
                     "U+FFFF): the host gets U+FFFD in their place (once per page load)",
                     instanceID.c_str());
        }
        // A document that gave no fields at all is looked at again, only then, to say why.
        if (!fault && !second.empty() && message.targetType == TargetType::kInvalid && message.message.empty()) {
            fault = zivo::bridge::WhyNotACommandDocument(second);
        }
        if (fault) logMalformedCall(instanceID, call ? call->method : "messageFromHtml", fault, message);
        if (message.message == "ACTION_DOM_READY") return true;
        if (message.message == "RegisterApplet") {
            completeRegistration(message, instanceID,
                                 {processor.mAppletID, processor.mAppletVersion, processor.mAppletInstanceID});
            message.isAsync = false;
        }
        const std::string senderOrigin(origin);
        const zivo::frame::RelayingPageMessage sender(instanceID, senderOrigin);
        processor.getExternalGateway()->sendMessage(message);
    } catch (...) {
        ZIVO_LOG(NorvUtils::kLogError, "ProcessMessageManager", "Relaying a page message failed");
    }
    return true;
}

bool ZIVOMessageProcessor::htmlLoadCompleteCallbackFnPtr(const std::string& url, void* context) {
    if (!context) return true;
    try {
        ZIVOMessageProcessor& processor = *GetInstance();
        processor.mViews.loadEnded(context);
        MessageObject notification;
        ViewAddress address;
        if (!addressNotification(processor, context, notification, address)) return true;
        notification.xmlData = buildLoadDetails({{"status", "success"},
                                                 {"browserInstanceID", address.instanceID},
                                                 {"initURL", address.initURL},
                                                 {"urlLoaded", url}});
        processor.sendMessage(notification);
    } catch (...) {
        ZIVO_LOG(NorvUtils::kLogError, "ProcessMessageManager", "Sending a load notification failed");
    }
    return true;
}

void ZIVOMessageProcessor::sendLoadFailure(const char* status, HtmlLoadErrorType type, const std::string& url,
                                           int32_t code, void* context) {
    MessageObject notification;
    ViewAddress address;
    if (!addressNotification(*this, context, notification, address)) return;
    notification.sourceID = "ZIVO_UIX";
    notification.sourceInstanceID = address.instanceID;
    std::vector<LoadDetailsField> fields{{"status", status}, {"errorCode", StringUtils::IntToNativeString(code)}};
    if (const char* typeText = errorTypeText(type)) fields.push_back({"errorType", typeText});
    fields.push_back({"browserInstanceID", address.instanceID});
    fields.push_back({"initURL", address.initURL});
    fields.push_back({"errorURL", url});
    notification.xmlData = buildLoadDetails(fields);
    sendMessage(notification);
}

bool ZIVOMessageProcessor::htmlLoadErrorCallbackFnPtr(HtmlLoadErrorType type, const std::string& url, int32_t code,
                                                      void* context) {
    if (!context) return true;
    try {
        ZIVOMessageProcessor& processor = *GetInstance();
        processor.mViews.loadEnded(context);
        processor.sendLoadFailure("error", type, url, code, context);
    } catch (...) {
        ZIVO_LOG(NorvUtils::kLogError, "ProcessMessageManager", "Sending a load notification failed");
    }
    return true;
}

bool ZIVOMessageProcessor::htmlLoadWarningCallbackFnPtr(HtmlLoadErrorType type, const std::string&,
                                                        const std::string& failingUrl, int32_t code, void* context) {
    if (!context) return true;
    try {
        GetInstance()->sendLoadFailure("warning", type, failingUrl, code, context);
    } catch (...) {
        ZIVO_LOG(NorvUtils::kLogError, "ProcessMessageManager", "Sending a load notification failed");
    }
    return true;
}
