// Forwarding of applet messages that no handler knows to the page of the view they name, as JSON.
#include "htmlview/applet/Analytics.h"
#include "htmlview/applet/ViewResults.h"
#include "htmlview/applet/Xml2Json.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "utils/strings/StringUtils.h"

std::string ZIVOMessageProcessor::SendMessageToApplet(const MessageObject& message) {
    if (message.targetInstanceID.empty()) return ViewResult::kFailure;
    std::string xml;
    if (!StringUtils::NativeToUTF8(message.ConvertToXMLString(true), xml)) return ViewResult::kFailure;
    std::string json;
    if (!xml2jsonNoThrow(xml, json, nullptr)) return ViewResult::kFailure;
    json = StringUtils::UTF8ToNative(json);

    std::string failure;
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> view = findView(message.targetInstanceID, failure);
    if (!view) return failure;
    // Refused only when the page cannot take messages and too many wait for it already.
    return view->sendMessageToView("MessageFromNative", json) ? ViewResult::kSuccess : ViewResult::kFailure;
}

std::string ZIVOMessageProcessor::sendAnalytics(const Analytics::ULMEvent& event) {
    std::string xml;
    event.toXMLString(xml);
    return sendAsyncMessageToApplet("Analytics_CoreExt", "1.0", "kova.analytics.ulm.sendEvent", xml);
}
