// The handlers of the view messages. Every payload element is read with an XPath query, so it is
// found anywhere in the payload whatever its root is called.
#include "htmlview/applet/ViewResults.h"
#include "htmlview/applet/ZIVOMessageProcessor.h"
#include "utils/strings/StringUtils.h"
#include "utils/xml/XMLParser2.h"

using NorvUtils::AutoAcquireCriticalSection;
using NorvUtils::XMLParser2;
using NorvUtils::UIUtils::HtmlView;
using NorvUtils::UIUtils::HtmlViewInitData;

namespace {

// Handlers parse an XML payload, find the view's record in mBrowserInstances by instanceID, act on
// the view and return one of the ViewResult texts. The registry and the stored proxy credentials
// are touched only under mBrowserInstancesLock. Operations on a view run after the lock is
// released, on a shared_ptr copy that keeps the view alive meanwhile. CreateView has to come first
// for an instanceID, since the handlers that show, hide, redirect or delete a view refuse an
// unknown one.
AppletMessageOutput result(const char* text) { return AppletMessageOutput(std::string(text)); }

}  // namespace

// Returns a copy of the shared_ptr, so the view outlives a DeleteView that runs while the caller
// still uses it. Whenever the result is null, failure holds the text to return: one for an unknown
// instanceID, another for a record without a view. On success failure is left untouched.
std::shared_ptr<HtmlView> ZIVOMessageProcessor::findView(const std::string& instanceID, std::string& failure) {
    AutoAcquireCriticalSection guard(mBrowserInstancesLock);
    auto it = mBrowserInstances.find(instanceID);
    if (it == mBrowserInstances.end()) {
        failure = ViewResult::kViewDoesNotExist;
        return nullptr;
    }
    if (!it->second.htmlView) failure = ViewResult::kViewPointerInvalid;
    return it->second.htmlView;
}

AppletMessageOutput ZIVOMessageProcessor::SetProxyCredentials(const std::string& payload) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(payload)) return result(ViewResult::kFailure);
    std::vector<std::shared_ptr<HtmlView>> views;
    std::string user, password;
    {
        // Covers the credentials and the list of views together. A view registered later is not in
        // the list, but CreateView reads the stored credentials under this same lock and so starts
        // with the new ones.
        AutoAcquireCriticalSection guard(mBrowserInstancesLock);
        if (!parser.stringValueForXQuery("//data/user", mProxyUserName)) return result(ViewResult::kFailure);
        if (!parser.stringValueForXQuery("//data/password", mProxyPassword)) return result(ViewResult::kFailure);
        user = mProxyUserName;
        password = mProxyPassword;
        for (auto& [id, details] : mBrowserInstances) {
            if (details.htmlView) views.push_back(details.htmlView);
        }
    }
    // Uses the local copies only, because the lock is already free and another message may be
    // changing the members or the registry.
    for (const std::shared_ptr<HtmlView>& view : views) view->setAuthProxy(user, password);
    return result(ViewResult::kSuccess);
}

AppletMessageOutput ZIVOMessageProcessor::UserContextData(const std::string& payload) {
    XMLParser2 parser;
    return result(parser.initWithXMLString(payload) ? ViewResult::kSuccess : ViewResult::kFailure);
}

// Works in stages: read the payload, reserve or find the record, fill it under the lock, then
// create the web view with the lock released. With recreate the existing record and HtmlView
// object are reused, and only the web view inside is torn down and built again.
AppletMessageOutput ZIVOMessageProcessor::CreateView(const MessageObject& message) {
    XMLParser2 parser;
    if (!parser.initWithXMLString(message.xmlData)) return result(ViewResult::kFailure);
    std::string instanceID, parentText, initURL, enableUIDelegate, recreate, callbackMessageName;
    if (!parser.stringValueForXQuery("//instanceID", instanceID)) return result(ViewResult::kFailure);
    if (!parser.stringValueForXQuery("//parentViewPtr", parentText)) return result(ViewResult::kFailure);
    void* parentView = StringUtils::NativeStrToPtr(parentText);
    parser.stringValueForXQuery("//initURL", initURL);
    // Testing the text rather than the query's result refuses an empty element as well as a
    // missing one.
    if (initURL.empty()) return result(ViewResult::kFailure);
    parser.stringValueForXQuery("//enableUIDelegate", enableUIDelegate);
    parser.stringValueForXQuery("//recreate", recreate);
    parser.stringValueForXQuery("//callbackMessageName", callbackMessageName);

    HtmlViewInitData data;
    browserDetails* details = nullptr;
    std::shared_ptr<HtmlView> view;
    // Only the exact text "true" counts. With "True" or "1" the request is a plain creation, and
    // an instanceID already in use gets View_Already_Exists.
    if (recreate == "true") {
        {
            AutoAcquireCriticalSection guard(mBrowserInstancesLock);
            auto it = mBrowserInstances.find(instanceID);
            if (it == mBrowserInstances.end() || !it->second.htmlView) return result(ViewResult::kViewDoesNotExist);
            details = &it->second;
            view = details->htmlView;
        }
        // Called on the local copy after the lock is released, and before createHtmlView sets the
        // same object up again.
        view->deleteHtmlView();
    } else {
        AutoAcquireCriticalSection guard(mBrowserInstancesLock);
        // Has to precede the indexing below, which would silently return the existing record
        // instead of adding one.
        if (mBrowserInstances.count(instanceID)) return result(ViewResult::kViewAlreadyExists);
        details = &mBrowserInstances[instanceID];
        details->htmlView = std::make_shared<HtmlView>();
        view = details->htmlView;
    }

    {
        // The callbacks read the record under the same lock.
        AutoAcquireCriticalSection guard(mBrowserInstancesLock);
        // The lock was free between the two blocks, so a DeleteView may have erased the record;
        // details must not be written through before this check.
        if (!isBrowserDetailsValid(details)) return result(ViewResult::kViewDoesNotExist);
        details->callbackMessageName = callbackMessageName;
        // The sender of this message becomes the target of the view's load notifications. After a
        // recreate from another applet, they go to that applet.
        details->sourceID = message.sourceID;
        details->sourceVersion = message.sourceVersion;
        details->sourceInstanceID = message.sourceInstanceID;
        details->initURL = initURL;
        details->instanceID = instanceID;
        data.proxyUserName = mProxyUserName;
        data.proxyPassword = mProxyPassword;
    }
    data.parentViewPtr = parentView;
    data.ownerID = message.sourceID;
    data.messageCallbackFnPtr = htmlMessageCallbackFn;
    data.loadCompleteCallbackFnPtr = htmlLoadCompleteCallbackFnPtr;
    data.loadErrorCallbackFnPtr = htmlLoadErrorCallbackFnPtr;
    data.loadWarningCallbackFnPtr = htmlLoadWarningCallbackFnPtr;
    data.initUrl = initURL;
    // The callbacks get the record's address back as their context and look it up in the registry
    // before using it, so it may outlive the record.
    data.callbackContext = details;
    // On by default: a missing element, "true" and even "False" all enable it, and only the exact
    // "false" turns it off.
    data.enableUIDelegate = enableUIDelegate != "false";

    // Comes last because load callbacks read the record, which must already hold its addresses and
    // URLs.
    view->createHtmlView(data);
    return result(ViewResult::kSuccess);
}

// The new address arrives in the initURL element. The record's own initURL is not changed, so
// later load notifications still carry the one given at creation.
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

// Common body of ShowView and HideView, which differ only in the final call; any action other than
// Show hides.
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
    {
        AutoAcquireCriticalSection guard(mBrowserInstancesLock);
        auto it = mBrowserInstances.find(instanceID);
        if (it == mBrowserInstances.end()) return result(ViewResult::kViewDoesNotExist);
        if (!it->second.htmlView) return result(ViewResult::kViewPointerInvalid);
        // Moved out before the erase, so that erasing the record does not destroy the view while
        // the lock is held. Once the record is gone, late callbacks fail their registry check and
        // send nothing. A handler that got the view from findView keeps it alive until it returns.
        view = std::move(it->second.htmlView);
        mBrowserInstances.erase(it);
    }
    view.reset();  // the last owner's release tears the web view down
    return result(ViewResult::kSuccess);
}
