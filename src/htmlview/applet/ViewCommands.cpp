// The handlers of the host's commands: "CreateView", "ChangeURL", "ShowView", "HideView",
// "DeleteView", "SetProxyCredentials" and "UserContextData". Every payload element is read with an
// XPath query, so it is found anywhere in the payload whatever its root is called.
#include "htmlview/applet/ViewResults.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::XMLParser2;
using NorvUtils::UIUtils::HtmlView;
using NorvUtils::UIUtils::HtmlViewInitData;

namespace {

AppletMessageOutput result(const char* text) { return AppletMessageOutput(std::string(text)); }

}  // namespace

AppletMessageOutput ZIVOMessageProcessor::SetProxyCredentials(const std::string& payload) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(payload)) return result(ViewResult::kFailure);
    std::string user, password;
    if (!parser.stringValueForXQuery("//data/user", user)) return result(ViewResult::kFailure);
    if (!parser.stringValueForXQuery("//data/password", password)) {
        // A request without a password still replaces the user name.
        mViews.setProxyUserName(user);
        return result(ViewResult::kFailure);
    }
    for (const std::shared_ptr<HtmlView>& view : mViews.setProxyCredentials(user, password)) {
        view->setAuthProxy(user, password);
    }
    return result(ViewResult::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::UserContextData(const std::string& payload) {
    XMLParser2 parser;
    return result(parser.initWithXMLString(payload) ? ViewResult::kSuccess : ViewResult::kFailure);
}

AppletMessageOutput ZIVOMessageProcessor::CreateView(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return result(ViewResult::kFailure);
    std::string instanceID, parentText, initURL, enableUIDelegate, recreate, callbackMessageName;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return result(ViewResult::kFailure);
    if (!parser.stringValueForXQuery("//parentViewPtr", parentText)) return result(ViewResult::kFailure);
    void* parentView = StringUtils::NativeStrToPtr(parentText);
    parser.stringValueForXQuery("//initURL", initURL);
    if (initURL.empty()) return result(ViewResult::kFailure);
    parser.stringValueForXQuery("//enableUIDelegate", enableUIDelegate);
    parser.stringValueForXQuery("//recreate", recreate);
    parser.stringValueForXQuery("//callbackMessageName", callbackMessageName);

    ViewAddress address;
    address.sourceID = message.sourceID;
    address.sourceVersion = message.sourceVersion;
    address.sourceInstanceID = message.sourceInstanceID;
    address.callbackMessageName = callbackMessageName;
    address.initURL = initURL;
    address.instanceID = instanceID;

    ViewRegistry::ViewStart start;
    std::shared_ptr<HtmlView> view;
    if (recreate == "true") {
        void* context = nullptr;
        if (!mViews.findForRemake(instanceID, view, context)) return result(ViewResult::kViewDoesNotExist);
        view->deleteHtmlView();
        // A "DeleteView" may have come meanwhile. The remade view's callbacks carry the same context.
        if (!mViews.readdress(context, address, start)) return result(ViewResult::kViewDoesNotExist);
    } else {
        view = std::make_shared<HtmlView>();
        if (!mViews.add(browserDetails{std::move(address), view}, start)) return result(ViewResult::kViewAlreadyExists);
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
    return result(ViewResult::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::ChangeURL(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return result(ViewResult::kFailure);
    std::string instanceID, url;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return result(ViewResult::kFailure);
    if (!parser.stringValueForXQuery("//initURL", url)) return result(ViewResult::kFailure);
    std::string failure;
    std::shared_ptr<HtmlView> view = findView(instanceID, failure);
    if (!view) return AppletMessageOutput(failure);
    view->setUrl(url);  // waits for the main thread, so the registry lock is not held here
    return result(ViewResult::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::showOrHide(const MessageObject& message, ViewAction action) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return result(ViewResult::kFailure);
    std::string instanceID;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return result(ViewResult::kFailure);
    std::string failure;
    std::shared_ptr<HtmlView> view = findView(instanceID, failure);
    if (!view) return AppletMessageOutput(failure);
    if (action == ViewAction::Show) {
        view->showView();
    } else {
        view->hideView();
    }
    return result(ViewResult::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::ShowView(const MessageObject& message) {
    return showOrHide(message, ViewAction::Show);
}

AppletMessageOutput ZIVOMessageProcessor::HideView(const MessageObject& message) {
    return showOrHide(message, ViewAction::Hide);
}

AppletMessageOutput ZIVOMessageProcessor::DeleteView(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return result(ViewResult::kFailure);
    std::string instanceID;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return result(ViewResult::kFailure);
    std::shared_ptr<HtmlView> view;
    const ViewRegistry::Lookup lookup = mViews.remove(instanceID, view);
    if (lookup != ViewRegistry::Lookup::Found) return result(ViewResult::LookupFailure(lookup));
    view.reset();  // the last owner's release tears the web view down
    return result(ViewResult::kSuccess);
}
