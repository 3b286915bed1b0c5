#include "htmlview/applet/ZIVOMessageProcessor.h"

#include "frame/EntryPoints.h"
#include "frame/TargetTypes.h"
#include "htmlview/applet/Analytics.h"
#include "htmlview/applet/ViewResults.h"
#include "htmlview/engine/MainThreadLog.h"
#include "htmlview/engine/MainThreadRequest.h"
#include "htmlview/engine/PageDebugging.h"
#include "htmlview/engine/ViewOwnerLookups.h"
#include "htmlview/engine/WebProcessMemory.h"
#include "utils/log/ZivoLog.h"
#include "utils/xml/XMLParser2.h"

using zivo::applet::ViewRegistry;
namespace view_result = zivo::applet::view_result;

ZIVOMessageProcessor::ZIVOMessageProcessor() = default;

ZIVOMessageProcessor::~ZIVOMessageProcessor() {
    // Reached at process exit only. Views the host never finalised are left to the exiting process:
    // tearing web views down after the toolkit may already be gone could crash the host on its way out.
    mViews.abandonViews();
}

ZIVOMessageProcessor* ZIVOMessageProcessor::GetInstance() {
    static ZIVOMessageProcessor processor;
    return &processor;
}

AppletMessageManager* GetMessageManager() {
    try {
        return ZIVOMessageProcessor::GetInstance();
    } catch (...) {
        return nullptr;
    }
}

bool ZIVOMessageProcessor::initialize(const char* commandLine, InitializationStructure* init) {
    if (!AppletMessageManager::initialize(commandLine, init)) return false;
    zivo::engine::main_thread_log::Open();
    zivo::engine::SetViewOwnerLookups({[](void* context) {
                                           std::string instanceID;
                                           GetInstance()->mViews.instanceIDOf(context, instanceID);
                                           return instanceID;
                                       },
                                       [](void* context) {
                                           std::string instanceID, origins;
                                           GetInstance()->mViews.identityOf(context, instanceID, origins);
                                           return origins;
                                       }});
    // GTK 3 and GTK 4 cannot share a process: a host of the other toolkit is told which library to load.
    const std::string mismatch = NorvUtils::UIUtils::PlatformToolkitMismatch();
    if (!mismatch.empty()) {
        ZIVO_LOG(NorvUtils::kLogError, "ProcessMessageManager", "ZIVO cannot run here: %s", mismatch.c_str());
        return false;
    }
    NorvUtils::UIUtils::EnableCookies();
    NorvUtils::UIUtils::PreparePageDebugging();
    std::string memoryLimit;
    NorvUtils::XMLParser2 parser;
    if (commandLine && parser.initWithXMLString(commandLine))
        parser.stringValueForXQuery("//CommandLineArguments/webProcessMemoryLimitMiB", memoryLimit);
    NorvUtils::UIUtils::ApplyWebProcessMemoryLimitElement(memoryLimit);

    using Payload = AppletMessageOutput (AppletMessageManager::*)(const std::string&);
    using Whole = AppletMessageOutput (AppletMessageManager::*)(const MessageObject&);
    mFunctionMapper.registerFunction("SetProxyCredentials",
                                     static_cast<Payload>(&ZIVOMessageProcessor::SetProxyCredentials));
    mFunctionMapper.registerFunction("UserContextData", static_cast<Payload>(&ZIVOMessageProcessor::UserContextData));
    mFunctionMessageObjectMapper.registerFunction("ChangeURL", static_cast<Whole>(&ZIVOMessageProcessor::ChangeURL));
    mFunctionMessageObjectMapper.registerFunction("CreateView", static_cast<Whole>(&ZIVOMessageProcessor::CreateView));
    mFunctionMessageObjectMapper.registerFunction("ShowView", static_cast<Whole>(&ZIVOMessageProcessor::ShowView));
    mFunctionMessageObjectMapper.registerFunction("HideView", static_cast<Whole>(&ZIVOMessageProcessor::HideView));
    mFunctionMessageObjectMapper.registerFunction("DeleteView", static_cast<Whole>(&ZIVOMessageProcessor::DeleteView));
    return true;
}

bool ZIVOMessageProcessor::processMessage(const std::string& name, const std::string& payload,
                                          AppletMessageOutput& output, const MessageObject& message) {
    const zivo::engine::MainThreadRequestName request(name.c_str());
    if (runRegisteredHandler(name, payload, output, message)) return true;
    if (message.targetType == TargetType::kApplet) {
        output = AppletMessageOutput(SendMessageToApplet(message));
        return false;
    }
    ZIVO_LOG(NorvUtils::kLogDebug, "ProcessMessageManager", "WARN: %s message is not defined", name.c_str());
    return false;
}

bool ZIVOMessageProcessor::finalize(const char*) {
    // The library's own threads (the proxy relay's) may outlive finalize: none of their lines may follow it.
    zivo::engine::main_thread_log::Close();
    zivo::engine::SetViewOwnerLookups({});
    // The registry is emptied under its lock and the views are destroyed after it is released, so a
    // handler still using one of them keeps it alive until it is done.
    for (std::shared_ptr<NorvUtils::UIUtils::HtmlView>& view : mViews.takeAll()) {
        if (view) view->discardWaitingMessages("the library was finalised");
        view.reset();
    }
    return true;
}

std::string ZIVOMessageProcessor::sendAnalytics(const Analytics::ULMEvent& event) {
    std::string xml;
    event.toXMLString(xml);
    return sendAsyncMessageToApplet("Analytics_CoreExt", "1.0", "kova.analytics.ulm.sendEvent", xml);
}

browserDetails* ZIVOMessageProcessor::getBrowserDetailsForInstanceID(const std::string& instanceID) {
    return mViews.recordOf(instanceID);
}

bool ZIVOMessageProcessor::isBrowserDetailsValid(const browserDetails* details) { return mViews.holds(details); }

std::shared_ptr<NorvUtils::UIUtils::HtmlView> ZIVOMessageProcessor::findView(const std::string& instanceID,
                                                                             std::string& failure) {
    ViewRegistry::Lookup lookup = ViewRegistry::Lookup::Found;
    std::shared_ptr<NorvUtils::UIUtils::HtmlView> view = mViews.find(instanceID, lookup);
    if (!view) failure = view_result::LookupFailure(lookup);
    return view;
}
