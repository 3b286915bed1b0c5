// The handlers of the host's commands: "CreateView", "ChangeURL", "ShowView", "HideView",
// "DeleteView", "SetProxyCredentials" and "UserContextData". Every payload element is read with an
// XPath query, so it is found anywhere in the payload whatever its root is called.
#include <cctype>
#include <string_view>

#include "htmlview/applet/BridgeOrigins.h"
#include "htmlview/applet/ViewResults.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "utils/log/ZivoLog.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLParser2;
using NorvUtils::UIUtils::HtmlView;
using NorvUtils::UIUtils::HtmlViewInitData;
using zivo::applet::ViewAddress;
using zivo::applet::ViewRegistry;
namespace view_result = zivo::applet::view_result;

namespace {

AppletMessageOutput result(const char* text) { return AppletMessageOutput(std::string(text)); }

// "Failure" for `message`, with its warning.
AppletMessageOutput failure(const char* message, const char* reason) {
    return result(view_result::Failure(message, reason));
}

// Whether `text` is a number as hosts write a pointer: hexadecimal after "0x", or decimal.
bool isNumber(std::string_view text) {
    std::size_t at = 0;
    bool hex = false;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        at = 2;
        hex = true;
    } else if (!text.empty() && text[0] == '-') {
        at = 1;
    }
    if (at == text.size()) return false;
    for (; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c))) return false;
    }
    return true;
}

constexpr const char* kNotXml = "its payload is not XML";

}  // namespace

AppletMessageOutput ZIVOMessageProcessor::SetProxyCredentials(const std::string& payload) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(payload)) return failure("SetProxyCredentials", kNotXml);
    std::string user, password;
    if (!parser.stringValueForXQuery("//data/user", user)) return failure("SetProxyCredentials", "it has no <user>");
    if (!parser.stringValueForXQuery("//data/password", password)) {
        // A request without a password still replaces the user name.
        mViews.setProxyUserName(user);
        return failure("SetProxyCredentials", "it has no <password> (the user name is replaced all the same)");
    }
    for (const std::shared_ptr<HtmlView>& view : mViews.setProxyCredentials(user, password)) {
        view->setAuthProxy(user, password);
    }
    return result(view_result::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::UserContextData(const std::string& payload) {
    XMLParser2 parser;
    return parser.initWithXMLString(payload) ? result(view_result::kSuccess) : failure("UserContextData", kNotXml);
}

AppletMessageOutput ZIVOMessageProcessor::CreateView(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return failure("CreateView", kNotXml);
    std::string instanceID, parentText, initURL, enableUIDelegate, recreate, callbackMessageName;
    if (!parser.stringValueForXQuery("//instanceID", instanceID))
        return failure("CreateView", "it has no <instanceID>");
    if (!parser.stringValueForXQuery("//parentViewPtr", parentText)) {
        return failure("CreateView", "it has no <parentViewPtr>");
    }
    void* parentView = StringUtils::NativeStrToPtr(parentText);
    // The view then goes the way of any unusable parent (-2002); this line says what was given.
    if (!parentView && !isNumber(parentText)) {
        ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                 "\"CreateView\" of view \"%s\": <parentViewPtr> \"%.64s\" is not a number", instanceID.c_str(),
                 parentText.c_str());
    }
    parser.stringValueForXQuery("//initURL", initURL);
    if (initURL.empty()) return failure("CreateView", "it has no <initURL>, or an empty one");
    parser.stringValueForXQuery("//enableUIDelegate", enableUIDelegate);
    parser.stringValueForXQuery("//recreate", recreate);
    parser.stringValueForXQuery("//callbackMessageName", callbackMessageName);
    std::string bridgeOrigins;
    if (parser.getNodeForXQuery("//bridgeOrigins")) {
        std::string text, bad;
        parser.stringValueForXQuery("//bridgeOrigins", text);
        if (!zivo::applet::ParseBridgeOrigins(text, bridgeOrigins, bad)) {
            const std::string reason = "its <bridgeOrigins> \"" + bad.substr(0, 200) +
                                       "\" is no origin list (http:// or https:// origins such as "
                                       "\"https://app.example:8443\", or file://, separated by spaces)";
            return failure("CreateView", reason.c_str());
        }
    }

    ViewAddress address;
    address.sourceID = message.sourceID;
    address.sourceVersion = message.sourceVersion;
    address.sourceInstanceID = message.sourceInstanceID;
    address.callbackMessageName = callbackMessageName;
    address.initURL = initURL;
    address.instanceID = instanceID;
    address.bridgeOrigins = bridgeOrigins;

    ViewRegistry::ViewStart start;
    std::shared_ptr<HtmlView> view;
    if (recreate == "true") {
        void* context = nullptr;
        if (!mViews.findForRemake(instanceID, view, context)) return result(view_result::kViewDoesNotExist);
        view->deleteHtmlView();
        // A "DeleteView" may have come meanwhile. The remade view's callbacks carry the same context.
        if (!mViews.readdress(context, address, start)) return result(view_result::kViewDoesNotExist);
    } else {
        view = std::make_shared<HtmlView>();
        if (!mViews.add(browserDetails{std::move(address), view}, start)) {
            return result(view_result::kViewAlreadyExists);
        }
    }

    HtmlViewInitData data;
    data.proxyUserName = std::move(start.proxyUserName);
    data.proxyPassword = std::move(start.proxyPassword);
    data.parentViewPtr = parentView;
    data.ownerID = message.sourceID;
    data.messageCallbackFnPtr = htmlMessageCallbackFn;
    data.loadCompleteCallbackFnPtr = htmlLoadCompleteCallbackFnPtr;
    data.loadErrorCallbackFnPtr = htmlLoadErrorCallbackFnPtr;
    data.loadWarningCallbackFnPtr = htmlLoadWarningCallbackFnPtr;
    data.initUrl = initURL;
    data.callbackContext = start.context;
    data.enableUIDelegate = enableUIDelegate != "false";

    view->createHtmlView(data);
    if (callbackMessageName.empty()) {
        ZIVO_LOG(NorvUtils::kLogWarning, "ProcessMessageManager",
                 "\"CreateView\" of view \"%s\" has no <callbackMessageName>: its notifications carry an empty "
                 "message name",
                 instanceID.c_str());
    }
    return result(view_result::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::ChangeURL(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return failure("ChangeURL", kNotXml);
    std::string instanceID, url;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return failure("ChangeURL", "it has no <instanceID>");
    if (!parser.stringValueForXQuery("//initURL", url)) return failure("ChangeURL", "it has no <initURL>");
    std::string failure;
    std::shared_ptr<HtmlView> view = findView(instanceID, failure);
    if (!view) return AppletMessageOutput(failure);
    view->setUrl(url);  // waits for the main thread, so the registry lock is not held here
    return result(view_result::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::showOrHide(const MessageObject& message, ViewAction action) {
    const char* name = action == ViewAction::Show ? "ShowView" : "HideView";
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return failure(name, kNotXml);
    std::string instanceID;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return failure(name, "it has no <instanceID>");
    std::string failure;
    std::shared_ptr<HtmlView> view = findView(instanceID, failure);
    if (!view) return AppletMessageOutput(failure);
    if (action == ViewAction::Show) {
        view->showView();
    } else {
        view->hideView();
    }
    return result(view_result::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::ShowView(const MessageObject& message) {
    return showOrHide(message, ViewAction::Show);
}

AppletMessageOutput ZIVOMessageProcessor::HideView(const MessageObject& message) {
    return showOrHide(message, ViewAction::Hide);
}

AppletMessageOutput ZIVOMessageProcessor::DeleteView(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return failure("DeleteView", kNotXml);
    std::string instanceID;
    if (!parser.stringValueForXQuery("//instanceID", instanceID))
        return failure("DeleteView", "it has no <instanceID>");
    std::shared_ptr<HtmlView> view;
    const ViewRegistry::Lookup lookup = mViews.remove(instanceID, view);
    if (lookup != ViewRegistry::Lookup::Found) return result(view_result::LookupFailure(lookup));
    view.reset();  // the last owner's release tears the web view down
    return result(view_result::kSuccess);
}
