// Forwarding of applet messages that no handler knows to the page of the view they name, as JSON.
#include "htmlview/applet/MessageJson.h"
#include "htmlview/applet/ViewResults.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"

#include <utility>

namespace view_result = zivo::applet::view_result;

std::string ZIVOMessageProcessor::SendMessageToApplet(const MessageObject& message) {
    if (message.targetInstanceID.empty()) {
        return view_result::Failure(message.message.c_str(),
                                    "no handler has this name, and it names no view to forward it to (its "
                                    "targetInstanceID is empty)");
    }
    // The JSON of the message's <command/> form, made without writing that form out.
    std::string json;
    if (!MessageToPageJson(message, json)) {
        return view_result::Failure(message.message.c_str(), "it could not be turned into JSON for the page");
    }

    std::string failure;
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> view = findView(message.targetInstanceID, failure);
    if (!view) return failure;
    // Refused only when the page cannot take messages and too many wait for it already.
    return view->sendMessageToView("MessageFromNative", std::move(json)) ? view_result::kSuccess
                                                                         : view_result::kFailure;
}
